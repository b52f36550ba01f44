#pragma once

#include "State.h"

#include <httplib.h>

// Answers request in the broken way the fault setting names. Returns false when the request is to be answered
// normally after all (a delay that ran out).
bool answerWithFault(const FaultSetting &setting, const httplib::Request &request,
                     httplib::Response &response, PortalState &state);

// Closes the request's connection without an answer.
bool resetConnection(const httplib::Request &request);
