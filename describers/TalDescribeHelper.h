#pragma once

#include "describers/TalDescribeHelperOptions.h"
#include "describers/TalDescribeRequest.h"
#include "describers/TalDescribeResult.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

// One helper process that describes pictures and movies for this program,
// one file per request, over a socket pair. FreeImage and FFmpeg are not
// hardened against hostile files; a helper that crashes, exceeds its memory
// limit or does not answer in time costs only that file's description (a
// line goes to the log) and is started again for the next request. The
// helper is started on the first request and ends with this object.
class TalDescribeHelper
{
  public:
    explicit TalDescribeHelper(TalDescribeHelperOptions options);
    ~TalDescribeHelper();
    TalDescribeHelper(const TalDescribeHelper&) = delete;
    TalDescribeHelper& operator=(const TalDescribeHelper&) = delete;

    // Sends the request and waits for its answer.
    TalDescribeResult Describe(const TalDescribeRequest& request);

    // The same in steps, so that a pool can keep several helpers busy:
    // Send, then poll GetFd for input and call Receive, or call Expire once
    // GetDeadline (monotonic milliseconds) has passed. Send returns false
    // when no helper could be started (the file gets no description).
    // timeoutMs, when positive, replaces the options' time-out for this request.
    bool Send(const TalDescribeRequest& request, int timeoutMs = 0);
    bool IsBusy() const { return _m_Busy; }
    int GetFd() const { return _m_Fd; }
    std::int64_t GetDeadline() const { return _m_Deadline; }
    // True once the answer is complete, or the helper has ended (no
    // description); also for each part of an answer in parts (Partial), after
    // which the helper stays busy: call again, more parts may be held here
    // already.
    bool Receive(TalDescribeResult& result);
    void Expire(TalDescribeResult& result);
    // Gives up the request under way (the import stops): the helper is ended
    // without a word and a fresh one takes the next request.
    void Abandon();

    // The running helper's process id, or -1.
    pid_t GetPid() const { return _m_Pid; }
    // Helpers started so far (the first one included).
    int GetStartCount() const { return _m_StartCount; }
    static std::int64_t NowMs();

  private:
    bool Start();
    void Stop();
    void Lost(const std::string& why);
    bool WriteAll(const std::string& bytes);

    TalDescribeHelperOptions _m_Options;
    pid_t _m_Pid = -1;
    int _m_Fd = -1;
    bool _m_Busy = false;
    std::int64_t _m_Deadline = 0;
    int _m_RequestTimeoutMs = 0;
    std::string _m_FileName;
    // What the file loses when its helper is lost.
    const char* _m_Loss = "no description";
    std::string _m_Buffer;
    int _m_StartCount = 0;
};
