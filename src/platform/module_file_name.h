#pragma once

#include "platform/types.h"

#include <QString>

// A loaded module (the program or a shared library), named by its load address. Null stands for
// the program itself.
using HMODULE = const void*;
using HINSTANCE = HMODULE;

// The module that contains `address` (a function or object of that module), or null when no
// loaded module contains it. A library finds its own handle by passing the address of one of its
// own functions.
HMODULE moduleHandleFromAddress(const void* address);

// The absolute file name of the module; null gives the program's. An empty text when the handle
// is not a loaded module.
QString moduleFileName(HMODULE module);

// The module's file name copied into buffer as UTF-16 with a terminating zero. Answers the number
// of characters copied without the zero; when the name does not fit, it is cut to size - 1
// characters and the answer is size. Answers 0 when buffer is null, size is 0 or the handle is not
// a loaded module.
DWORD GetModuleFileNameW(HMODULE module, LPOLESTR buffer, DWORD size);
