// The module's entry points: registration in the registry, class factories and their result codes,
// and the object and lock counts that decide whether the module may be unloaded.
#include "e2e_fixture.h"

#include "hostsdk/plugin_sdk.h"
#include "platform/class_factory.h"
#include "platform/persist_stream.h"
#include "platform/property_page.h"
#include "platform/specify_property_pages.h"
#include "platform/task_memory.h"

#include <QFileInfo>

namespace {

using namespace E2E;

// The class keys sit under HKEY_CLASSES_ROOT and the plug-in key under HKEY_LOCAL_MACHINE; both
// class keys use the braced text form of the class IDs declared as kEditorClass and kPageClass in
// the fixture.
const QString kEditorKey = QStringLiteral("CLSID\\{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}");
const QString kPageKey = QStringLiteral("CLSID\\{69850143-CA6C-473A-95D0-C2F5B6C0AF1A}");
const QString kPluginKey = QStringLiteral("Software\\Marvik\\OST2\\Plugins\\{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}");

// Any failure to open counts as "absent"; the key is closed at once because only its existence
// matters.
bool keyExists(HKEY root, const QString& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Answers an empty string when the key cannot be opened; an empty name reads the key's default
// value, as the class-name checks below use it.
QString stringValue(HKEY root, const QString& path, const QString& name)
{
    HKEY key = nullptr;
    QString text;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryStringValue(key, name, &text);
        RegCloseKey(key);
    }
    return text;
}

// Answers 0 when the key cannot be opened, so a missing key and a stored zero look alike.
DWORD dwordValue(HKEY root, const QString& path, const QString& name)
{
    HKEY key = nullptr;
    DWORD value = 0;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryDwordValue(key, name, &value);
        RegCloseKey(key);
    }
    return value;
}

// A failed request is recorded as a non-fatal failure, and the pointer is handed back anyway, so
// callers must check it for null before use and Release it afterwards.
IClassFactory* classFactory(REFCLSID clsid)
{
    void* object = nullptr;
    EXPECT_EQ(module().getClassObject(clsid, IID_IClassFactory, &object), S_OK);
    return static_cast<IClassFactory*>(object);
}

using ModuleTest = EditorTest;

TEST_F(ModuleTest, RegistrationWritesBothClassesAndThePluginKey)
{
    // ASSERT rather than EXPECT: every later read depends on the keys having been written.
    ASSERT_EQ(module().registerServer(), S_OK);

    EXPECT_EQ(stringValue(HKEY_CLASSES_ROOT, kEditorKey, QString()), QStringLiteral("Calvan Editor"));
    EXPECT_EQ(stringValue(HKEY_CLASSES_ROOT, kPageKey, QString()), QStringLiteral("Property Page for Calvan"));
    const QString server = stringValue(HKEY_CLASSES_ROOT, kEditorKey + QStringLiteral("\\InprocServer32"), QString());
    // Canonical paths are compared so that differences in separators or relative parts do not
    // matter.
    EXPECT_EQ(QFileInfo(server).canonicalFilePath(), QFileInfo(module().path()).canonicalFilePath());
    EXPECT_EQ(stringValue(HKEY_CLASSES_ROOT, kEditorKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Both"));
    EXPECT_EQ(stringValue(HKEY_CLASSES_ROOT, kPageKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    // The plug-in key's type word and name are checked against fixed expected values.
    EXPECT_EQ(dwordValue(HKEY_LOCAL_MACHINE, kPluginKey, QStringLiteral("OST2_KEY_TYPE")), 6146u);
    EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kPluginKey, QStringLiteral("OST2_KEY_PLUGIN_NAME")), QStringLiteral("Calvan"));

    // Registering again writes the same keys over and succeeds.
    EXPECT_EQ(module().registerServer(), S_OK);
    EXPECT_EQ(stringValue(HKEY_CLASSES_ROOT, kEditorKey, QString()), QStringLiteral("Calvan Editor"));
}

TEST_F(ModuleTest, UnregistrationRemovesWholeTreesAndFailsTheSecondTime)
{
    ASSERT_EQ(module().registerServer(), S_OK);
    // Keys someone added below the plug-in key go with it.
    HKEY added = nullptr;
    // A nested key two levels down, with a value in it, proves the plug-in key is removed
    // recursively, not just when it is empty.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPluginKey + QStringLiteral("\\Presets\\Deep"), 0, KEY_ALL_ACCESS, &added),
              ERROR_SUCCESS);
    RegSetStringValue(added, QStringLiteral("x"), QStringLiteral("y"));
    RegCloseKey(added);

    EXPECT_EQ(module().unregisterServer(), S_OK);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kPluginKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kEditorKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kPageKey));
    // Only the plug-in's own subtree goes; the shared parent key remains for other plug-ins.
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Marvik\\OST2\\Plugins")));

    // With the keys already gone, a second unregistration reports SELFREG_E_CLASS instead of
    // succeeding silently.
    EXPECT_EQ(module().unregisterServer(), SELFREG_E_CLASS);
}

TEST_F(ModuleTest, ClassObjectRequestsThatFailLeaveNothingAlive)
{
    const CLSID unknown{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Starting from a non-null value lets the test see whether a failing call clears the out
    // pointer.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(module().getClassObject(unknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);

    struct Case {
        CLSID clsid;
        IID iid;
    };
    // Each case asks one class for an interface that only the other class offers.
    for (const Case& c : {Case{kEditorClass, IID_IPropertyPage}, Case{kPageClass, IID_IMPInitialise}}) {
        object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(module().getClassObject(c.clsid, c.iid, &object), E_NOINTERFACE);
        EXPECT_EQ(object, nullptr) << "the out pointer is cleared";
    }
    // A null out pointer is refused with E_POINTER before any object is made.
    EXPECT_EQ(module().getClassObject(kEditorClass, IID_IClassFactory, nullptr), E_POINTER);

    // A factory's object that does not offer the interface asked for is destroyed at once.
    for (const CLSID& clsid : {kEditorClass, kPageClass}) {
        IClassFactory* factory = classFactory(clsid);
        ASSERT_NE(factory, nullptr);
        object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
        EXPECT_EQ(object, nullptr);
        // The null check here also holds for the factory's CreateInstance, not only for the module
        // entry point.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
        factory->Release();
        // Once the factory is released, an S_OK here shows that neither the refused object nor the
        // factory is still counted.
        EXPECT_EQ(module().canUnloadNow(), S_OK);
    }
}

TEST_F(ModuleTest, ObjectsAndServerLocksKeepTheModuleLoaded)
{
    // The fixture's destructor waits for S_OK, so each test starts with nothing alive.
    ASSERT_EQ(module().canUnloadNow(), S_OK);
    IClassFactory* factory = classFactory(kPageClass);
    ASSERT_NE(factory, nullptr);

    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(module().canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(module().canUnloadNow(), S_OK);
    // An unlock without a lock is ignored rather than keeping the module loaded for good.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(module().canUnloadNow(), S_OK);

    void* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, &object), S_OK);
    factory->Release();
    // The factory is already released, so only the live page can explain S_FALSE.
    EXPECT_EQ(module().canUnloadNow(), S_FALSE) << "a page is alive";
    static_cast<IPropertyPage*>(object)->Release();
    EXPECT_EQ(module().canUnloadNow(), S_OK);

    // Objects are not made inside another object.
    factory = classFactory(kEditorClass);
    object = nullptr;
    // A non-null outer unknown means aggregation, which the editor factory refuses with
    // CLASS_E_NOAGGREGATION.
    EXPECT_EQ(factory->CreateInstance(host.unknown(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    factory->Release();
}

TEST_F(ModuleTest, InterfacesAnswerTheirResultCodesForMissingArguments)
{
    // The editor is created but never connected, so every call below runs without a memory API.
    ASSERT_EQ(editor.createEditor(), S_OK);
    IMPInitialise* object = editor.editor();
    DWORD flags = 0;
    // A null host unknown, or a null flags pointer, each alone is enough for E_INVALIDARG.
    EXPECT_EQ(object->MPConnect(nullptr, &host, nullptr, 0, &flags), E_INVALIDARG);
    EXPECT_EQ(object->MPConnect(host.unknown(), &host, nullptr, 0, nullptr), E_INVALIDARG);

    void* pointer = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IMPServices, &pointer), S_OK);
    auto* services = static_cast<IMPServices*>(pointer);
    // Before the first connect there is no memory API.
    LPOLESTR text = nullptr;
    EXPECT_EQ(services->MPFormatNumber(-42, &text), E_UNEXPECTED);
    EXPECT_EQ(services->MPSynchronize(1, nullptr, 0), E_UNEXPECTED);
    // Unlike the two calls above, reporting capabilities needs no memory API and accepts all-null
    // out pointers.
    EXPECT_EQ(services->MPGetCapabilities(nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    services->Release();

    ASSERT_EQ(object->QueryInterface(IID_IPersistStream, &pointer), S_OK);
    auto* persist = static_cast<IPersistStream*>(pointer);
    // Null out pointers and a null stream give E_FAIL; IsDirty also answers E_FAIL while the
    // editor is unconnected.
    EXPECT_EQ(persist->GetClassID(nullptr), E_FAIL);
    EXPECT_EQ(persist->GetSizeMax(nullptr), E_FAIL);
    EXPECT_EQ(persist->Save(nullptr, TRUE), E_FAIL);
    EXPECT_EQ(persist->IsDirty(), E_FAIL);
    CLSID clsid;
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, kEditorClass);
    persist->Release();

    ASSERT_EQ(object->QueryInterface(IID_ISpecifyPropertyPages, &pointer), S_OK);
    auto* specify = static_cast<ISpecifyPropertyPages*>(pointer);
    // A null CAUUID is answered with E_OUTOFMEMORY rather than E_POINTER.
    EXPECT_EQ(specify->GetPages(nullptr), E_OUTOFMEMORY);
    CAUUID pages;
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(pages.pElems[0], kPageClass);
    // The page array is task memory that belongs to the caller once GetPages succeeds.
    CoTaskMemFree(pages.pElems);
    specify->Release();

    ASSERT_EQ(object->QueryInterface(IID_IMPEventFilter, &pointer), S_OK);
    auto* filter = static_cast<IMPEventFilter*>(pointer);
    MPFilterContext context;
    context.flags = kMPFlagFilterEvents;
    // The event filter already refuses events before connect, because it has no memory API to hand
    // them to.
    EXPECT_EQ(filter->MPFilterEvents(nullptr, &context), E_FAIL) << "no memory API yet";
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(filter->MPGetFilterInfo(&a, &b, &c), S_OK);
    EXPECT_EQ(std::tuple(a, b, c), std::tuple(2, 2, 7));
    // Kinds 8 and 9 sit on either side of the filter's acceptance boundary: 8 is refused, 9
    // accepted.
    EXPECT_EQ(filter->MPAcceptsEventKind(8), E_FAIL);
    EXPECT_EQ(filter->MPAcceptsEventKind(9), S_OK);
    filter->Release();

    ASSERT_EQ(object->QueryInterface(IID_IMPNotificationSink, &pointer), S_OK);
    auto* sink = static_cast<IMPNotificationSink*>(pointer);
    const GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(sink->MPNotify(&other), S_FALSE);
    EXPECT_EQ(sink->MPNotify(nullptr), S_FALSE);
    // Even the known notification answers S_FALSE here, since an unconnected editor has no link to
    // refresh.
    EXPECT_EQ(sink->MPNotify(&MPNOTIFY_PortConfigurationChanged), S_FALSE) << "no link to refresh";
    sink->Release();

    // A refused query must also clear the out pointer, as the earlier getClassObject cases did.
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, &pointer), E_NOINTERFACE);
    EXPECT_EQ(pointer, nullptr);
    // Every interface reaches the same object.
    ASSERT_EQ(object->QueryInterface(IID_IMPServices, &pointer), S_OK);
    void* initialise = nullptr;
    ASSERT_EQ(static_cast<IUnknown*>(pointer)->QueryInterface(IID_IMPInitialise, &initialise), S_OK);
    // COM identity: a query made through another interface returns the very pointer held in
    // object.
    EXPECT_EQ(initialise, static_cast<void*>(object));
    // Each successful query added a reference, so both are released to keep the unload check in
    // the destructor passing.
    static_cast<IUnknown*>(initialise)->Release();
    static_cast<IUnknown*>(pointer)->Release();
}

} // namespace
