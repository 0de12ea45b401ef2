#pragma once

#include "widgets/controls/sliders/edit_slider.h"

#include <QPixmap>

// An edit slider for a pan position: the value is shown as a side label and the distance from the
// centre (L12, CENTER, R7), or as centerImage at the centre, and the same forms are accepted when
// typed (c or Center for the centre, l10, R 7, or a signed number). With a pan parameter of 0..126
// and rangeOffset -63 the values read -63..+63 around the centre value 63.
class CEditPan : public CEditSlider {
    Q_OBJECT
    Q_PROPERTY(QPixmap centerImage READ centerImage WRITE setCenterImage)
    Q_PROPERTY(QString centerLabel READ centerLabel WRITE setCenterLabel)
    Q_PROPERTY(QString negativeLabel READ negativeLabel WRITE setNegativeLabel)
    Q_PROPERTY(QString positiveLabel READ positiveLabel WRITE setPositiveLabel)

public:
    explicit CEditPan(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CEditPan() override;

    const QPixmap& centerImage() const { return m_centerImage; }
    void setCenterImage(const QPixmap& picture);
    QString centerLabel() const { return m_centerLabel; }
    void setCenterLabel(const QString& label) { m_centerLabel = label; }
    QString negativeLabel() const { return m_negativeLabel; }
    void setNegativeLabel(const QString& label) { m_negativeLabel = label; }
    QString positiveLabel() const { return m_positiveLabel; }
    void setPositiveLabel(const QString& label) { m_positiveLabel = label; }

    int textToValue(const QString& text) override;

protected:
    void updateValueText(int value) override;
    void drawValueText(QPainter& painter) override;

private:
    // The whole-number reading of a typed number (0 for one with a decimal point), minus the offset.
    int typedValue(const QString& number, int sign) const;

    QPixmap m_centerImage;
    QString m_centerLabel = QStringLiteral("CENTER");
    QString m_negativeLabel = QStringLiteral("L");
    QString m_positiveLabel = QStringLiteral("R");
};
