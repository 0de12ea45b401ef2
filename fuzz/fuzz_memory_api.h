#pragma once

// The memory API that the document and transfer fuzz targets share: the console's real parameter
// memory, a core application for the Qt types, nothing connected.
#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace FuzzSupport {

inline void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The mixer window that an accepted console file asks for is not opened.
class FuzzMemAPI : public TMemAPI {
public:
    FuzzMemAPI()
        : TMemAPI(nullptr)
    {
    }
    void editor_mixer() override {}
};

inline FuzzMemAPI& memoryApi()
{
    static int argc = 1;
    static char name[] = "calvan_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() != nullptr ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
    static FuzzMemAPI* api = new FuzzMemAPI; // lives for the whole run
    return *api;
}

// What the session part of a document sets: the settings, the reserved variants, the effect unit and
// channel selection and the window states.
inline QByteArray sessionState(TMemAPI& api)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_3_3);
    api.settings().write(stream);
    stream << api.reservedSessionVariant(0) << api.reservedSessionVariant(1);
    stream << qint32(api.currentEffectUnit()) << qint32(api.selectedChannel());
    stream << api.windowStates();
    return bytes;
}

// The mirror's bytes: the value, patch, setup, backup and status regions, the scene store with its
// directory, the library entries, and the plug-in cards. Kept in one buffer that is reused, and
// compared in place, so that a run costs little more than the read it checks.
class MirrorSnapshot {
public:
    void take(TMemAPI& api)
    {
        m_bytes.clear();
        forEachPart(api, [this](const uint8_t* start, size_t size) { m_bytes.insert(m_bytes.end(), start, start + size); });
    }
    bool unchanged(TMemAPI& api) const
    {
        size_t at = 0;
        bool same = true;
        forEachPart(api, [&](const uint8_t* start, size_t size) {
            same = same && at + size <= m_bytes.size() && std::equal(start, start + size, m_bytes.data() + at);
            at += size;
        });
        return same && at == m_bytes.size();
    }

private:
    template <class Visit>
    static void forEachPart(TMemAPI& api, Visit visit)
    {
        constexpr int kRegions[] = {MemoryClasses::kScene,        MemoryClasses::kInputPatch, MemoryClasses::kOutputPatch,
                                    MemoryClasses::kSetup,        MemoryClasses::kBackup,     MemoryClasses::kSceneDirectory,
                                    MemoryClasses::kSceneStore,   MemoryClasses::kLibraryEntries,
                                    MemoryClasses::kSecondValues, MemoryClasses::kStatus};
        const CMixerMemory& memory = *api.mixerMemory();
        for (const int region : kRegions) {
            if (const uint8_t* start = memory.regionStart(region)) {
                visit(start, size_t(CMixerMemory::kRegionSizes[size_t(region)]));
            }
        }
        for (int card = 0; card < 3; ++card) {
            const std::vector<uint8_t> block = api.pluginCardBlock(card);
            const uint8_t size = uint8_t(block.size());
            visit(block.data(), block.size());
            visit(&size, 1);
        }
    }

    std::vector<uint8_t> m_bytes;
};

inline QByteArray writeDocument(TMemAPI& api, int mode)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    return api.writeDocument(stream, mode) == 0 ? bytes : QByteArray();
}

inline int readDocument(TMemAPI& api, const QByteArray& bytes, int mode)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    return api.readDocument(stream, mode);
}

} // namespace FuzzSupport
