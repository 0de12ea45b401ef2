#pragma once

#include "link/memapi/mem_api_basic.h"
#include "shell/windows/placeholder_window.h"

#include <QVariant>

// The stand-in of a dedicated effect editor: it takes its effect unit (0-7) from the memory API's
// current effect unit when it is set up (the opener's unit while it opens a locked editor) and
// answers it as the property "effectUnitId" (always a valid integer, unit 0 until then), by which
// the opener finds the editor of a unit.
template <int Kind>
class TPlaceholderEffectEditor : public TPlaceholderForm<Kind> {
public:
    explicit TPlaceholderEffectEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                      Qt::WindowFlags flags = {})
        : TPlaceholderForm<Kind>(parent, name, flags)
    {
        this->setProperty("effectUnitId", QVariant(0));
    }

    void postInitialize(TMemAPIBasic& api) override
    {
        if (this->memoryAPI() != nullptr)
            return;
        TPlaceholderWindow::postInitialize(api);
        this->setProperty("effectUnitId", QVariant(api.currentEffectUnit()));
    }
};
