/*
 * Builds deliberately faulty HTTP answers for a test portal that runs on httplib. answerWithFault
 * switches on the setting's kind. Each kind either sets a status and a fixed body, or installs a
 * content provider that httplib calls with an offset and produces bytes on demand, so large bodies
 * never sit in memory. Delay, Hang and Trickle wait on the portal's shared stop signal, and Delay
 * and Hang then reset the connection through Connections. Requests for the download path read the
 * configured download file where a kind uses one and are labelled as octet-stream.
 */
#include "FaultResponder.h"

#include "Connections.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Compared exactly against request.path to decide whether a request counts as a download.
const char *const downloadPath = "/download/clikw730exe";

std::string errorPage(int status, const std::string &title, const std::string &text)
{
    // The status number appears in the heading as well, e.g. 404 with a title gives "404 "
    // followed by the title.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body><h1>" + std::to_string(status) + " " + title + "</h1><p>" + text +
           "</p></body></html>";
}

// Bytes that look like text but carry none of the expected fields.
void fillPattern(char *data, size_t offset, size_t length)
{
    static const char pattern[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-=\n";
    // sizeof counts the terminator, so the cycle is 65 characters long. Byte i is pattern[i % 65],
    // so offset 65 wraps back to 'A', and any chunk can resume the sequence from its offset.
    const size_t size = sizeof pattern - 1;
    for (size_t i = 0; i < length; ++i)
        data[i] = pattern[(offset + i) % size];
}

// Streams length bytes of pattern so that a large answer is never held in memory at once.
void setPatternContent(httplib::Response &response, size_t length, const char *mimeType)
{
    if (length == 0) { // a zero-length provider never ends
        response.set_content("", mimeType);
        return;
    }
    // Each call writes at most 16 KiB. If httplib asks for the rest each time, 40000 bytes arrive
    // as calls at offsets 0, 16384 and 32768, the last writing 7232 bytes.
    response.set_content_provider(length, mimeType, [](size_t offset, size_t count, httplib::DataSink &sink) {
        char chunk[16384];
        const size_t n = count < sizeof chunk ? count : sizeof chunk;
        fillPattern(chunk, offset, n);
        return sink.write(chunk, n);
    });
}

// The same bytes for the same offset, so a streamed answer is reproducible; every byte value occurs.
unsigned char garbageByte(size_t offset)
{
    // The offset is mixed by fixed multiply and xorshift steps, so neighbouring offsets give
    // unrelated bytes while the result depends only on the offset.
    unsigned long long x = offset + 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<unsigned char>(x ^ (x >> 31));
}

// Streams length bytes: `lead` first, then garbage or the text pattern, never all in memory.
void setStreamedContent(httplib::Response &response, const std::string &lead, size_t length, bool garbage)
{
    if (length <= lead.size()) { // also the zero-length case, where a provider would never end
        response.set_content(lead, "text/plain; charset=utf-8");
        return;
    }
    // Each byte is chosen by its absolute offset. After the lead, the text pattern restarts at 0,
    // so lead "ok" with length 5 gives "okABC".
    response.set_content_provider(length, "text/plain; charset=utf-8",
                                  [lead, garbage](size_t offset, size_t count, httplib::DataSink &sink) {
                                      char chunk[16384];
                                      const size_t n = count < sizeof chunk ? count : sizeof chunk;
                                      for (size_t i = 0; i < n; ++i) {
                                          const size_t at = offset + i;
                                          if (at < lead.size())
                                              chunk[i] = lead[at];
                                          else if (garbage)
                                              chunk[i] = static_cast<char>(garbageByte(at));
                                          else
                                              fillPattern(chunk + i, at - lead.size(), 1);
                                      }
                                      return sink.write(chunk, n);
                                  });
}

// Declares the whole length but sends only the first half, then gives up on the connection.
void setTruncatedContent(httplib::Response &response, const std::string &downloadFile, bool isDownload)
{
    std::error_code error;
    const auto fileSize =
        isDownload && !downloadFile.empty() ? std::filesystem::file_size(downloadFile, error) : 0;
    // At least 2 bytes are needed so that half is non-zero. For example, a 1001-byte file declares
    // 1001 bytes and sends 500.
    if (isDownload && !error && fileSize >= 2) {
        auto in = std::make_shared<std::ifstream>(downloadFile, std::ios::binary);
        const size_t half = static_cast<size_t>(fileSize / 2);
        response.set_content_provider(static_cast<size_t>(fileSize), "application/octet-stream",
                                      [in, half](size_t offset, size_t count, httplib::DataSink &sink) {
                                          // Returning false aborts the response, so the peer gets
                                          // fewer bytes than the Content-Length promised.
                                          if (offset >= half)
                                              return false;
                                          char chunk[65536];
                                          size_t n = count < sizeof chunk ? count : sizeof chunk;
                                          // The chunk is clamped so the last read stops exactly at
                                          // half.
                                          n = n < half - offset ? n : half - offset;
                                          in->seekg(static_cast<std::streamoff>(offset));
                                          if (!in->read(chunk, static_cast<std::streamsize>(n)))
                                              return false;
                                          return sink.write(chunk, n);
                                      });
        return;
    }
    // Used when the request is not a download, or when the file is unset, unreadable or shorter
    // than 2 bytes: the response declares 64 KiB and sends 1 KiB of pattern.
    const size_t declared = 65536;
    const size_t sent = 1024;
    response.set_content_provider(declared,
                                  isDownload ? "application/octet-stream" : "text/html; charset=utf-8",
                                  [sent](size_t offset, size_t count, httplib::DataSink &sink) {
                                      if (offset >= sent)
                                          return false;
                                      char chunk[1024];
                                      const size_t n = count < sent - offset ? count : sent - offset;
                                      fillPattern(chunk, offset, n);
                                      return sink.write(chunk, n);
                                  });
}

// The download's first half, with no length announced and the connection closed after it: to
// the client it looks like a whole (shorter) file.
void setCutContent(httplib::Response &response, const std::string &downloadFile)
{
    std::error_code error;
    const auto fileSize = downloadFile.empty() ? 0 : std::filesystem::file_size(downloadFile, error);
    auto in = std::make_shared<std::ifstream>(downloadFile, std::ios::binary);
    // An unset or unreadable file gives half 0, so the provider ends at once with an empty body.
    const size_t half = error ? 0 : static_cast<size_t>(fileSize / 2);
    // This overload declares no length. sink.done() ends the body normally, unlike returning
    // false, which aborts it.
    response.set_content_provider("application/octet-stream",
                                  [in, half](size_t offset, httplib::DataSink &sink) {
                                      if (offset >= half) {
                                          sink.done();
                                          return true;
                                      }
                                      char chunk[65536];
                                      const size_t n = std::min(sizeof chunk, half - offset);
                                      in->seekg(static_cast<std::streamoff>(offset));
                                      if (!in->read(chunk, static_cast<std::streamsize>(n)))
                                          return false;
                                      return sink.write(chunk, n);
                                  });
}

// One byte every interval, the download's own bytes first: a server that keeps the line open
// without ever getting anywhere. Ends when the peer has gone or the portal stops.
void setTrickleContent(httplib::Response &response, const FaultSetting &setting, PortalState &state,
                       bool isDownload)
{
    auto in = std::make_shared<std::ifstream>();
    if (isDownload && !state.options.downloadFile.empty())
        in->open(state.options.downloadFile, std::ios::binary);
    // setting.value is the gap in milliseconds between bytes, and setting.length is the declared
    // total.
    const auto interval = std::chrono::milliseconds(setting.value);
    // The provider captures stop by reference, so state must outlive the streaming.
    StopSignal &stop = state.stop;
    response.set_content_provider(
        static_cast<size_t>(setting.length),
        isDownload ? "application/octet-stream" : "text/plain; charset=utf-8",
        [in, interval, &stop](size_t offset, size_t, httplib::DataSink &sink) {
            if (stop.waitFor(interval))
                return false;
            char byte = 0;
            // A failed seek or read, including past the file's end, yields the pattern byte for
            // that offset, so the file's bytes come first and the pattern after.
            if (!(*in && in->seekg(static_cast<std::streamoff>(offset)) && in->read(&byte, 1)))
                fillPattern(&byte, offset, 1);
            return sink.write(&byte, 1);
        });
}

} // namespace

bool resetConnection(const httplib::Request &request)
{
    // The request's own port pair identifies its socket among the process's descriptors.
    return resetConnection(request.local_port, request.remote_port);
}

bool answerWithFault(const FaultSetting &setting, const httplib::Request &request,
                     httplib::Response &response, PortalState &state)
{
    const bool isDownload = request.path == downloadPath;
    switch (setting.kind) {
    case FaultSetting::Kind::Delay:
        if (!state.stop.waitFor(std::chrono::milliseconds(setting.value)))
            return false;
        resetConnection(request);
        // The peer's connection has already been reset at this point; the status only gives
        // httplib a completed response.
        response.status = 503;
        return true;
    case FaultSetting::Kind::Hang:
        // Blocks this handler until the portal stops, then ends like Delay.
        state.stop.waitForever();
        resetConnection(request);
        response.status = 503;
        return true;
    case FaultSetting::Kind::Reset:
        resetConnection(request);
        response.status = 500;
        return true;
    case FaultSetting::Kind::Status:
        // The setting's value is used directly as the status code, e.g. 502 shows up as "502" in
        // the page heading.
        response.status = static_cast<int>(setting.value);
        response.set_content(errorPage(response.status, "服务错误", "Service error (fault switch)."),
                             "text/html; charset=utf-8");
        return true;
    case FaultSetting::Kind::Empty:
        response.status = 200;
        response.set_content("", isDownload ? "application/octet-stream" : "text/html; charset=utf-8");
        return true;
    case FaultSetting::Kind::Malformed:
        response.status = 200;
        response.set_content("garbage<>|;;",
                             isDownload ? "application/octet-stream" : "text/plain; charset=utf-8");
        return true;
    case FaultSetting::Kind::Large:
        response.status = 200;
        setPatternContent(response, static_cast<size_t>(setting.value),
                          isDownload ? "application/octet-stream" : "text/plain; charset=utf-8");
        return true;
    case FaultSetting::Kind::Body:
        response.status = 200;
        response.set_content(setting.text, "text/plain; charset=utf-8");
        return true;
    case FaultSetting::Kind::Garbage:
        response.status = 200;
        setStreamedContent(response, std::string(), static_cast<size_t>(setting.value), true);
        return true;
    case FaultSetting::Kind::Padded:
        response.status = 200;
        // The setting's text comes first, then pattern bytes up to value bytes in total. If value
        // does not exceed the text's length, the text is sent whole.
        setStreamedContent(response, setting.text, static_cast<size_t>(setting.value), false);
        return true;
    case FaultSetting::Kind::Trickle:
        response.status = 200;
        setTrickleContent(response, setting, state, isDownload);
        return true;
    case FaultSetting::Kind::Truncate:
        response.status = 200;
        setTruncatedContent(response, state.options.downloadFile, isDownload);
        return true;
    case FaultSetting::Kind::Cut:
        response.status = 200;
        setCutContent(response, state.options.downloadFile);
        return true;
    case FaultSetting::Kind::Html200:
        response.status = 200;
        // Status 200 with an error-looking page, so only the page's content tells that the call
        // failed.
        response.set_content(errorPage(200, "服务暂不可用", "The service is busy, please try again later."),
                             "text/html; charset=utf-8");
        return true;
    case FaultSetting::Kind::Html404:
        response.status = 404;
        response.set_content(errorPage(404, "页面不存在", "The page was not found."),
                             "text/html; charset=utf-8");
        return true;
    }
    // Reached only for a kind value outside the listed cases; false tells the caller no fault
    // answer was made.
    return false;
}
