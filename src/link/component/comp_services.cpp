#include "link/component/comp_services.h"

#include "link/component/comp_aggregate_impl.h"
#include "link/memapi/mem_api.h"
#include "platform/task_memory.h"

#include <QUrl>

template class CompAggregate<IMPServices, IID_IMPServices>;

CompIMPServices::CompIMPServices(CompIMPInitialise* outer)
    : CompAggregate(outer, "CompIMPServices")
{
}

namespace {

// The synchronisation's result as the host reads it: its system codes are positive, which FAILED()
// would take for success.
HRESULT synchronisationResult(int result)
{
    if (result == TMemAPIBasic::kSyncCancelled) {
        return E_ABORT;
    }
    return HRESULT_FROM_WIN32(result);
}

} // namespace

HRESULT CompIMPServices::MPSynchronize(BYTE toConsole, IMPClientProgressHandler* progress, BYTE option)
{
    TMemAPI* api = editor()->memAPI();
    if (!api)
        return E_UNEXPECTED;
    const bool all = (option & 1) == 0;
    if (toConsole != 0)
        return synchronisationResult(api->transmitToConsole(all, progress, nullptr));
    return synchronisationResult(api->receiveFromConsole(all, progress, nullptr));
}

HRESULT CompIMPServices::MPFormatNumber(int number, LPOLESTR* text)
{
    if (!editor()->memAPI() || !text)
        return E_UNEXPECTED;
    *text = toCoTaskMemString(QString::number(number, 10));
    return S_OK;
}

HRESULT CompIMPServices::MPCancelSynchronize()
{
    TMemAPI* api = editor()->memAPI();
    if (!api)
        return E_UNEXPECTED;
    api->cancelSyncrohnization(ERROR_CANCELLED);
    return E_ABORT;
}

QString CompIMPServices::pictureUrl(const QString& fileName)
{
    // The file name is resolved against the directory's URL as it stands, without a trailing slash:
    // the name takes the place of the URL's last path element.
    return QUrl(moduleDirectory()).resolved(QUrl(fileName)).toString();
}

HRESULT CompIMPServices::MPGetPictureURLs(LPOLESTR* first, LPOLESTR* second)
{
    if (first)
        *first = toCoTaskMemString(pictureUrl(QStringLiteral("calvan_01.png")));
    if (second)
        *second = toCoTaskMemString(pictureUrl(QStringLiteral("calvan_02.png")));
    return S_OK;
}

HRESULT CompIMPServices::MPGetCapabilities(DWORD* capabilities, LPOLESTR* choices, DWORD* reserved1, BYTE* offline,
                                           DWORD* reserved2)
{
    if (capabilities)
        *capabilities = 1;
    if (choices)
        *choices = toCoTaskMemString(QStringLiteral("All;Current"));
    if (reserved1)
        *reserved1 = 0;
    if (offline) {
        const TMemAPI* api = editor()->memAPI();
        *offline = api && !api->isConsoleOnline() ? 1 : 0;
    }
    if (reserved2)
        *reserved2 = 0;
    return S_OK;
}
