// The host window behind a native handle: found afresh each time (a widget of this process, a native
// window that is no widget, or nothing), wrapped by the editor's main window, and let go again.
#include "shell/embedding/foreign_window_wrapper.h"
#include "shell/embedding/host_window_handle.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A frame of the host that records the keys it receives.
class HostFrame : public QWidget {
public:
    using QWidget::QWidget;
    // Key codes in the order this frame received them.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// The native id a CHostWindowHandle is built from; winId() creates a native window for the widget
// if it had none.
quintptr handleOf(QWidget& widget)
{
    return static_cast<quintptr>(widget.winId());
}

} // namespace

TEST(HostWindowHandleTest, TitlesAreThoseOfTheWindowTheHandleNames)
{
    QMainWindow hostWindow;
    hostWindow.setWindowTitle(QStringLiteral("Ostrel - Calvan"));
    auto* frame = new QWidget;
    hostWindow.setCentralWidget(frame);
    QWindow nativeWindow;
    nativeWindow.setTitle(QStringLiteral("Other toolkit"));
    nativeWindow.create();

    // A frame answers with its top-level main window's title, a native window that is no widget
    // answers with its own, and a zero handle answers an empty title.
    const struct {
        const char* what;
        quintptr handle;
        QWidget* widget;
        QString title;
        std::function<QString()> shownTitle;
    } cases[] = {
        {"a frame inside the host's main window", handleOf(*frame), frame, QStringLiteral("Ostrel - Calvan"),
         [&] { return hostWindow.windowTitle(); }},
        {"a native window that is no widget", static_cast<quintptr>(nativeWindow.winId()), nullptr,
         QStringLiteral("Other toolkit"), [&] { return nativeWindow.title(); }},
        {"no window at all", 0, nullptr, QString(), [] { return QString(); }},
    };
    for (const auto& c : cases) {
        // A new handle is built for each case from the raw id alone.
        CHostWindowHandle host(c.handle);
        EXPECT_EQ(host.widget(), c.widget) << c.what;
        EXPECT_EQ(host.title(), c.title) << c.what;
        host.setTitle(QStringLiteral("Session 2"));
        // setTitle changes the window the handle names; with a zero handle nothing changes and the
        // title stays empty.
        EXPECT_EQ(c.shownTitle(), c.handle != 0 ? QStringLiteral("Session 2") : QString()) << c.what;
        EXPECT_EQ(host.title(), c.shownTitle()) << c.what;
    }
}

TEST(HostWindowHandleTest, AWindowTheHostDeletedIsNoLongerFound)
{
    auto frame = std::make_unique<QWidget>();
    frame->setWindowTitle(QStringLiteral("Frame"));
    CHostWindowHandle host(handleOf(*frame));
    ASSERT_EQ(host.widget(), frame.get());
    // The handle keeps only the id. Once the frame is destroyed, widget() turns null, so the
    // window is looked up again on each call.
    frame.reset();
    EXPECT_EQ(host.widget(), nullptr);
    EXPECT_EQ(host.title(), QString());
    // postKey and setTitle on the vanished window only have to return.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    host.postKey(press);
    host.setTitle(QStringLiteral("nobody"));
}

TEST(HostWindowHandleTest, TheWrapperFillsAHostFrameAndPassesItsKeysOn)
{
    QMainWindow hostWindow;
    hostWindow.setWindowTitle(QStringLiteral("Ostrel - Calvan"));
    auto* frame = new HostFrame;
    hostWindow.setCentralWidget(frame);
    hostWindow.resize(640, 480);
    hostWindow.show();

    // wrap builds a main window that wraps the host, sets it in the frame the handle names, and
    // gives it the requested size.
    QPointer<QMainWindow> wrapper = CHostWindowHandle::wrap(handleOf(*frame), 400, 300);
    ASSERT_NE(qobject_cast<CForeignWindowWrapper*>(wrapper), nullptr);
    EXPECT_EQ(wrapper->parentWidget(), frame);
    EXPECT_EQ(wrapper->geometry(), QRect(0, 0, 400, 300));
    auto* wrapping = qobject_cast<CForeignWindowWrapper*>(wrapper);
    EXPECT_EQ(wrapping->foreignCaption(), QStringLiteral("Ostrel - Calvan"));
    wrapping->setForeignCaption(QStringLiteral("Ostrel - Session"));
    EXPECT_EQ(hostWindow.windowTitle(), QStringLiteral("Ostrel - Session"));

    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QCoreApplication::sendEvent(wrapper, &press);
    // The wrapper posts the key rather than sending it, so the frame sees it only once its posted
    // key presses are delivered.
    QCoreApplication::sendPostedEvents(frame, QEvent::KeyPress);
    EXPECT_EQ(frame->keys, std::vector<int>{Qt::Key_F6}) << "posted to the host frame";

    // The handle is a QObject child of the wrapper, so deleting the wrapper deletes it too and the
    // QPointer goes null.
    QPointer<CHostWindowHandle> handle = wrapper->findChild<CHostWindowHandle*>();
    ASSERT_FALSE(handle.isNull()) << "the wrapper owns its handle object";
    delete wrapper.data();
    EXPECT_TRUE(handle.isNull());
}

TEST(HostWindowHandleTest, DetachingLeavesAHiddenParentlessWindowAndSparesOtherWindows)
{
    QWidget frame;
    frame.resize(500, 400);
    frame.show();
    QMainWindow* wrapper = CHostWindowHandle::wrap(handleOf(frame), 500, 400);
    wrapper->show();
    ASSERT_TRUE(wrapper->isVisible());

    // detach hides the wrapper, takes it off the frame and leaves a top-level window at its own
    // size; the frame stays shown.
    CHostWindowHandle::detach(wrapper);
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_EQ(wrapper->parentWidget(), nullptr);
    EXPECT_TRUE(wrapper->isWindow());
    EXPECT_EQ(wrapper->size(), QSize(500, 400)) << "detached at its size";
    EXPECT_EQ(qobject_cast<CForeignWindowWrapper*>(wrapper)->foreignParent(), nullptr);
    EXPECT_TRUE(frame.isVisible());
    delete wrapper;

    QMainWindow hostsOwn;
    hostsOwn.show();
    // A main window that is not a wrapper is left as it is, and a null pointer is accepted.
    CHostWindowHandle::detach(&hostsOwn);
    EXPECT_TRUE(hostsOwn.isVisible()) << "only a wrapper is detached";
    CHostWindowHandle::detach(nullptr);
}

TEST(HostWindowHandleTest, TheEditorsMainWindowIsTheFirstMainWindowAboveTheWorkspace)
{
    QMainWindow hostWindow;
    auto* frame = new QWidget;
    hostWindow.setCentralWidget(frame);
    QMainWindow* wrapper = CHostWindowHandle::wrap(handleOf(*frame), 300, 200);
    auto* wrapped = new QMdiArea;
    wrapper->setCentralWidget(wrapped);
    QMainWindow plainHost;
    auto* direct = new QMdiArea;
    plainHost.setCentralWidget(direct);

    // mainWindowAbove answers the nearest main window from the widget upwards, counting the widget
    // itself. For the wrapped workspace that is the wrapper, not the host's window.
    // foreignWindowWrapperAbove is non-null only when a wrapper is on the way.
    const struct {
        const char* what;
        QWidget* workspace;
        QMainWindow* mainWindow;
        bool wrapped;
    } cases[] = {
        {"in a wrapper inside a host frame", wrapped, wrapper, true},
        {"in the host's own main window", direct, &plainHost, false},
        {"a main window itself", &plainHost, &plainHost, false},
        {"none", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mainWindowAbove(c.workspace), c.mainWindow) << c.what;
        EXPECT_EQ(foreignWindowWrapperAbove(c.workspace) != nullptr, c.wrapped) << c.what;
    }
}
