#include "console_memory_extensions.h"

#include "asgn_layer_collection.h"
#include "control_collection.h"
#include "mixer_memory.h"
#include "pragram_collection.h"
#include "setup_collection.h"
#include "udef_key_collection.h"
#include "udef_layer_collection.h"
#include "udef_plugin_collection.h"

CConsoleMemoryExtensions::CConsoleMemoryExtensions() = default;
CConsoleMemoryExtensions::~CConsoleMemoryExtensions() = default;

std::unique_ptr<CCollectionBase> CConsoleMemoryExtensions::makeCollection(int type, CMixerMemory& memory)
{
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 10: return std::make_unique<CCollectionBase>(memory);
    case 4: return std::make_unique<CPragramCollection>(memory);
    case 5: return std::make_unique<CControlCollection>(memory);
    case 6: return std::make_unique<CUdefLayerCollection>(memory);
    case 7: return std::make_unique<CUdefPluginCollection>(memory);
    case 8: return std::make_unique<CUdefKeyCollection>(memory);
    case 9: return std::make_unique<CSetupCollection>(memory);
    case 11: return std::make_unique<CAsgnLayerCollection>(memory);
    default: return nullptr;
    }
}

// Initialising the memory again builds a new set: the old collections' buffers went with the
// regions, which the memory has just emptied.
void CConsoleMemoryExtensions::createCollections(CMixerMemory& memory)
{
    for (int type = 0; type < kCollectionCount; ++type) {
        memory.setCollection(type, nullptr);
    }
    m_collections.clear();
    for (int type = 0; type < kCollectionCount; ++type) {
        std::unique_ptr<CCollectionBase> collection = makeCollection(type, memory);
        memory.setCollection(type, collection.get());
        collection->initialize();
        m_collections.push_back(std::move(collection));
    }
}
