#pragma once

#include <QAtomicInt>
#include <QObject>

class QThread;

// The host's application server, shared by every plug-in in the process. It names the
// user-interface thread, owns the event target on that thread to which marshalling events are
// posted, and is told before lengthy work on that thread.
//
// The server exists from its first use to the end of the process. Instance() and release() count
// the plug-ins that hold it; the count is informational, the server outlives it.
//
// The user-interface thread is the thread of the QCoreApplication (or, before one exists, the
// thread that first used the server). Everything that asks "is this the user-interface thread?"
// asks this server, so there is one answer in the process.
class CAppServer {
public:
    // The server, with one more reference taken.
    static CAppServer& Instance();
    // Gives back one reference taken with Instance(). A release without a reference does nothing.
    void release();
    // The number of references held.
    int useCount() const;

    // The user-interface thread.
    QThread* guiThread() const;

    // The marshalling target: an object living on the user-interface thread that runs every
    // TMarshallEvent posted to it. Null while there is no QCoreApplication (an event posted then
    // is dropped by TMarshallEvent::post). The target goes with the application object; pending
    // events are dropped then.
    static QObject* MS();

    // Called with a null object before lengthy work on the user-interface thread. While the
    // application has a GUI it shows the wait cursor until control returns to the event loop.
    static void PrepareForBusyAction(QObject* object);
    // How often PrepareForBusyAction was called since the process started.
    static int busyActionCount();

private:
    friend bool isGuiThread();

    CAppServer();
    ~CAppServer() = delete;

    static CAppServer& server();

    QAtomicInt m_useCount;
};

// Whether the calling thread is the user-interface thread (CAppServer::guiThread()).
bool isGuiThread();
