#pragma once

#include "widgets/controls/buttons/toggle_control_base.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The multi-state toggle drawn from a list of picture files (imageList, ";"-separated, loaded with
// the directory pathPrefix). A picture that cannot be loaded keeps its place in the sequence as a
// null picture; showing it leaves the previous picture in place. The control takes the size of the
// picture it shows.
class CToggleControl : public CToggleControlBase {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)

public:
    explicit CToggleControl(QWidget* parent = nullptr, const char* name = nullptr);
    ~CToggleControl() override;

    const QList<QPixmap>& pictures() const { return m_pictures; }
    // The sequence index of the picture shown last; -1 before the first.
    int shownIndex() const { return m_shown; }

public Q_SLOTS:
    QString imageList() const { return m_names.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    void setImageList(const QString& list);
    void setPathPrefix(const QString& prefix);

protected:
    int pictureCount() const override { return int(m_pictures.size()); }
    bool showPicture(int index) override;
    void showPressedLook() override;

private:
    void reload();

    QStringList m_names;
    QString m_pathPrefix;
    QList<QPixmap> m_pictures;
    int m_shown = -1;
};
