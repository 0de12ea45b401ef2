#pragma once

#include "platform/hresult.h"
#include "platform/types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The system registry: a tree of keys under a few predefined roots, each key holding named values
// of a type and a byte block. Key names are case-insensitive and keep the case they were created
// with; paths separate key names with backslashes.
//
// The store is one INI file through QSettings, shared by every module of the process (and by other
// processes that use the same file). Its path is read from the environment variable
// CALVAN_REGISTRY_FILE at every call, so a test can point it at a temporary file; without the
// variable it is "calvan/registry.ini" in the user's configuration directory. Every change is
// written to the file before the call returns; a change that cannot be written answers an error.
// All functions may be called from any thread.

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;

// The predefined roots. They are always open; closing one does nothing.
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

using REGSAM = DWORD;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Dispositions of RegCreateKeyExW.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name (one path element) and longest value name, in characters.
inline constexpr int kRegistryMaxKeyNameLength = 255;
inline constexpr int kRegistryMaxValueNameLength = 16383;

// Every function answers a system error code: ERROR_SUCCESS, or
//   ERROR_INVALID_HANDLE     the key handle is not open (or null);
//   ERROR_KEY_DELETED        the key of the handle has been deleted since it was opened;
//   ERROR_FILE_NOT_FOUND     no such key or value;
//   ERROR_INVALID_PARAMETER  a null out pointer, an empty or over-long name, an empty path element;
//   ERROR_ACCESS_DENIED      deleting a key that still has sub-keys, or a predefined root;
//   ERROR_MORE_DATA          the caller's buffer is too small (its size is then set to the size
//                            needed);
//   ERROR_NO_MORE_ITEMS      an enumeration index past the last item;
//   ERROR_BADDB              the file exists but cannot be read as a registry file (it is left as
//                            it is and nothing is written to it);
//   ERROR_WRITE_FAULT        the file could not be written (the change is not made).
//
// subKey is a backslash-separated path below `key`; leading and trailing backslashes are ignored,
// an empty path names `key` itself. Value names may hold any character; the empty name is the
// key's default value.

// Opens subKey of key, creating it and any missing key on its path. *result receives a new handle
// that the caller closes with RegCloseKey; *disposition (when not null) tells whether the key was
// created or already existed. options and access are accepted and not checked.
LONG RegCreateKeyExW(HKEY key, const QString& subKey, DWORD options, REGSAM access, HKEY* result,
                     DWORD* disposition = nullptr);

// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExW(HKEY key, const QString& subKey, DWORD options, REGSAM access, HKEY* result);

// Closes a handle. A predefined root is left open.
LONG RegCloseKey(HKEY key);

// Sets (creating or replacing) a value of key: type and the `size` bytes at data (data may be null
// when size is 0). The bytes are stored as given; a string value is expected as UTF-16 with its
// terminating zero.
LONG RegSetValueExW(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD size);

// Reads a value. *type (when not null) receives its type. With data null, *size receives the size
// of the value's bytes; otherwise *size holds the buffer's size on entry and the number of bytes
// copied on return (ERROR_MORE_DATA, nothing copied, when the buffer is too small). size may be
// null only when data is null.
LONG RegQueryValueExW(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* size);

// The name of the index-th sub-key of key, in case-insensitive alphabetical order;
// ERROR_NO_MORE_ITEMS past the last one. Enumerating index 0 again after deleting what it answered
// walks a tree that is being deleted.
LONG RegEnumKeyExW(HKEY key, DWORD index, QString* name);

// The name of the index-th value of key (case-insensitive alphabetical order), with its type and
// bytes when those pointers are not null; ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumValueW(HKEY key, DWORD index, QString* name, DWORD* type = nullptr,
                   QByteArray* data = nullptr);

// Deletes subKey of key with its values. The key must exist and have no sub-keys; subKey may not be
// empty (a key is deleted through its parent).
LONG RegDeleteKeyW(HKEY key, const QString& subKey);

// Deletes one value of key.
LONG RegDeleteValueW(HKEY key, const QString& valueName);

// Typed helpers over the raw value functions.

// A REG_SZ value: the text as UTF-16 with its terminating zero (2 x characters + 2 bytes).
LONG RegSetStringValue(HKEY key, const QString& valueName, const QString& text);
// A REG_DWORD value: four bytes, least significant first.
LONG RegSetDwordValue(HKEY key, const QString& valueName, DWORD value);
// The text of a REG_SZ or REG_EXPAND_SZ value, without its terminating zero (a value without one is
// read to its end). ERROR_INVALID_PARAMETER when the value is of another type or of odd size.
LONG RegQueryStringValue(HKEY key, const QString& valueName, QString* text);
// A REG_DWORD value; ERROR_INVALID_PARAMETER when the value is of another type or not four bytes.
LONG RegQueryDwordValue(HKEY key, const QString& valueName, DWORD* value);

// The path of the file that the registry uses now.
QString registryFilePath();

// The environment variable that names the registry file.
inline constexpr char kRegistryFileVariable[] = "CALVAN_REGISTRY_FILE";
