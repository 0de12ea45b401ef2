#pragma once

#include "shell/windows/persist_private_data.h"
#include "shell/windows/window_forms.h"

// A window form joined with the private-state interface: the form's one integer of view state (the
// open tab of the patch editor, the library and the meter window, the open graph section of the
// equaliser editor, the open panel of a reverb editor) is its saved private state. The shell adds no
// signal, slot or property: only its type tells it apart from the bare form.
template <class Form>
class TViewStateShell : public Form, public IPersistPrivateData {
public:
    explicit TViewStateShell(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {})
        : Form(parent, name, flags)
    {
    }

    int savePrivateData(QVariant& data) override
    {
        data = QVariant(this->viewState());
        return 0;
    }

    int loadPrivateData(const QVariant& data) override
    {
        if (data.isValid())
            this->setViewState(data.toInt());
        return 0;
    }
};

using PatchMatrixHelper = TViewStateShell<PatchMatrix>;
using LibraryHelper = TViewStateShell<Library>;
using VeqHelper = TViewStateShell<VeQ>;
using ReverbHallHelper = TViewStateShell<reverbEffect>;
using ReverbRoomHelper = TViewStateShell<reverbRoomEffect>;
using ReverbPlateHelper = TViewStateShell<reverbPlateEffect>;
using MeterWindowHelper = TViewStateShell<CLVNMeterWindow>;
