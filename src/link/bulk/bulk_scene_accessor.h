#pragma once

#include "link/bulk/bulk_accessors.h"

#include <memory>

// The accessor of the scene memory library ('m'): the stored scenes, the current scene (compressed
// as stored scenes are when it travels to the console) and the single-channel current data.
std::unique_ptr<TGetSetDataInterface> makeSceneMemoryAccessor(IBulkDataHost& host);
