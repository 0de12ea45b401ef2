#pragma once

#include <QVariant>

// A window's view state that is no console parameter (an open tab, a collapsed section, a layer),
// saved with the window states and handed back when the window is reopened. Both answer 0.
class IPersistPrivateData {
public:
    virtual ~IPersistPrivateData() = default;
    virtual int savePrivateData(QVariant& data) = 0;
    virtual int loadPrivateData(const QVariant& data) = 0;
};
