#pragma once

// httplib does not hand out its sockets, so these find them among the process's descriptors.

// Closes the connection between the two ports without an answer (a reset). Returns whether it was
// found.
bool resetConnection(int localPort, int remotePort);

// Ends every connection accepted on serverPort at once, so that a stopping server need not wait for
// idle kept-alive ones to time out. Sockets the process inherited are left alone: they belong to
// its parent as much as to it.
void closeConnectionsTo(int serverPort);
