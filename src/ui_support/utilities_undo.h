#pragma once

#include "link/observers/mem_proxy_basic.h"

class QBuffer;
class TMemProxy;

namespace NS_Utilities {

// A new buffer, owned by the caller, holding the control's stored values (one parameter value record
// each): the undo step of an edit of that control.
QBuffer* makeUndoSnapshot(TMemProxy* proxy, UInt32 argument);

// One undo step of several controls changed together (flat, reset, link): the stored values of up
// to count controls in order, stopping at the first null pointer. Null for no proxies.
QBuffer* makeGroupUndoSnapshot(TMemProxy* const* proxies, int count, UInt32 argument);

} // namespace NS_Utilities
