/*
 * Tests CForeignWindowWrapper against a fake IForeignWindow host. Captions pass both ways and long
 * host titles are cut. A host with a widget becomes the wrapper's parent, and attaching to it
 * again only resizes. Keys go on to the host, and closing emits a signal and deletes the wrapper.
 * The fake records the title and every posted key code in public fields that the tests set and
 * read.
 */
#include "shell/embedding/foreign_window.h"
#include "shell/embedding/foreign_window_wrapper.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A host window: a plain widget of this process, or (without one) another toolkit's window.
class FakeHostWindow : public IForeignWindow {
public:
    // With no widget, the fake acts as a window of another toolkit.
    explicit FakeHostWindow(QWidget* widget = nullptr)
        : m_widget(widget)
    {
    }
    QWidget* widget() const override { return m_widget; }
    QString title() const override { return hostTitle; }
    void setTitle(const QString& title) override { hostTitle = title; }
    // Keeps only the key code, in arrival order.
    void postKey(const QKeyEvent& event) override { keys.push_back(event.key()); }

    QString hostTitle;
    std::vector<int> keys;

private:
    QWidget* m_widget;
};

} // namespace

TEST(ForeignWindowWrapperTest, CaptionsStayEqualAndLongHostTitlesAreCut)
{
    FakeHostWindow host;
    auto* wrapper = new CForeignWindowWrapper(&host, 300, 200);
    wrapper->setForeignCaption(QStringLiteral("Ostrel - Calvan"));
    EXPECT_EQ(host.hostTitle, "Ostrel - Calvan");

    // An empty host title gives the caption shown in this table rather than an empty string.
    // Titles of up to 127 characters come through whole, and a 200-character title is cut to its
    // first 127.
    const struct {
        QString hostTitle;
        QString caption;
    } cases[] = {
        {QStringLiteral("Session 4"), QStringLiteral("Session 4")},
        {QString(), QStringLiteral("?Calvan")},
        {QString(127, QLatin1Char('x')), QString(127, QLatin1Char('x'))},
        {QString(200, QLatin1Char('y')), QString(127, QLatin1Char('y'))},
    };
    for (const auto& c : cases) {
        // Only the host's field changes, so foreignCaption must read the host's title on each
        // call.
        host.hostTitle = c.hostTitle;
        EXPECT_EQ(wrapper->foreignCaption(), c.caption);
    }
    delete wrapper;
}

TEST(ForeignWindowWrapperTest, AWidgetHostBecomesTheParentAndReattachingOnlyResizes)
{
    QWidget frame;
    frame.resize(500, 400);
    FakeHostWindow host(&frame);
    CForeignWindowWrapper* wrapper = new CForeignWindowWrapper(&host, 320, 240);
    EXPECT_EQ(wrapper->parentWidget(), &frame);
    EXPECT_EQ(wrapper->geometry(), QRect(0, 0, 320, 240));
    // Width 400 replaces 320, while -1 keeps the height at 240; the parent stays the same frame.
    wrapper->setForeignParent(&host, 400, -1);
    EXPECT_EQ(wrapper->parentWidget(), &frame);
    EXPECT_EQ(wrapper->geometry(), QRect(0, 0, 400, 240));

    // A null host takes the wrapper off its parent and leaves it a top-level window.
    wrapper->setForeignParent(nullptr, -1, -1);
    EXPECT_EQ(wrapper->parentWidget(), nullptr);
    EXPECT_TRUE(wrapper->isWindow());
    EXPECT_EQ(wrapper->foreignParent(), nullptr);
    delete wrapper;
}

TEST(ForeignWindowWrapperTest, KeysGoToTheHostAndClosingAnnouncesItself)
{
    FakeHostWindow host;
    QPointer<CForeignWindowWrapper> wrapper = new CForeignWindowWrapper(&host, 200, 100);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    // The key goes straight on to the host, so one press is recorded without running the event
    // loop.
    QCoreApplication::sendEvent(wrapper, &press);
    EXPECT_EQ(host.keys, std::vector<int>{Qt::Key_F6});

    QSignalSpy closing(wrapper.data(), &CForeignWindowWrapper::aboutToClose);
    wrapper->show();
    wrapper->close();
    EXPECT_EQ(closing.count(), 1);
    // The deletion that close() leaves posted runs here; only after it does the QPointer read
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wrapper.isNull()) << "closing deletes it";
}
