#pragma once

// A window for the curve controls: a memory API on the console's parameter memory with the console
// emulator behind it, the shared shape tables made before a test starts, and small helpers.
#include "widgets/controls/curves/curve_tables.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"
#include "support/paint_counter.h"

#include <QBuffer>
#include <QDataStream>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace CurveTest {

constexpr int kInputEQ = 31;
constexpr int kGEQ = MemApiTest::kGEQ;
constexpr int kInputGate = MemApiTest::kInputGate;
constexpr int kInputComp = MemApiTest::kInputComp;

class CurveMemAPI : public TMemAPI {
public:
    CurveMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~CurveMemAPI() override { shutDown(); }
};

class CurveTestBase : public ::testing::Test {
protected:
    CurveTestBase()
    {
        cable.connect(*api);
        CCurveTables::shared().warm();
        EXPECT_TRUE(LinkTest::waitUntil([] { return CCurveTables::shared().isReady(); }));
        EXPECT_TRUE(drain());
    }

    // Lets the memory API and the console finish what is under way (what the curves show among it).
    bool drain() { return cable.drain(*api); }

    void set(int element, int parameter, int channel, int value)
    {
        api->setValue(element, parameter, channel, value, MemApiTest::kAll, 1);
    }
    int get(int element, int parameter, int channel) const { return api->getValue(element, parameter, channel); }
    void bind(int index) { api->bindMemoryProxies(&window, index); }

    // The records a store operation writes.
    static QByteArray stored(TMemProxy& proxy)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        proxy.storeValue(&stream, 0);
        return buffer.data();
    }
    static void restore(TMemProxy& proxy, QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        proxy.restoreValue(&stream, 0);
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<CurveMemAPI> api = std::make_unique<CurveMemAPI>();
    QWidget window;
};

} // namespace CurveTest
