#pragma once

#include "platform/hresult.h"
#include "platform/types.h"

// The host's progress display for a synchronisation it started. Not reference counted: it lives
// at least as long as the synchronisation that reports to it.
class IMPClientProgressHandler {
public:
    // Progress: current of total steps, with a zero-terminated status text. The first argument is
    // reserved (0).
    virtual HRESULT MPProgress(int reserved, int current, int total, LPCOLESTR text) = 0;
    // The synchronisation ended early with code (1223 cancelled, 1460 time-out, or another result).
    virtual HRESULT MPCancel(int reserved, int code) = 0;

protected:
    ~IMPClientProgressHandler() = default;
};
