/*
 * Keeps a patch grid's title list, the console names behind the titles and the popup editor in
 * step with the memory API. Title text, or a text table loaded by id, is parsed into a
 * MatrixTitleList, and the names are then read character by character from each title's name
 * parameters and cached for painting. attach registers observer keys for the name groups and
 * detach removes them again; refreshes that arrive through process reread the names. Edits go
 * through the popup: editTitle opens it, fixEditedTitle writes its text back through
 * writeTitleName, and cancelEditedTitle closes it without writing.
 */
#include "windows/library_setup/patch/title_canvas.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/bound_control.h"
#include "windows/library_setup/patch/matrix_geometry.h"
#include "windows/library_setup/patch/pop_up_title_dlg.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <cstdint>

namespace {

// The character code written into the name slots after the end of the text.
constexpr int kBlank = 32;

} // namespace

CTitleCanvas::CTitleCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name)
    : QWidget(parent)
    , m_geometry(geometry)
    , m_popup(new CPopUpTitleDlg(this, "popUpTitleDlg"))
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // The popup keeps the size the titles had when it was made.
    m_popup->setEditorSize(QSize(geometry->rowTitle2Width, geometry->cellSize));
    m_popup->hide();
    connect(m_popup, &CPopUpTitleDlg::titleFixed, this, &CTitleCanvas::fixEditedTitle);
    connect(m_popup, &CPopUpTitleDlg::titleAborted, this, &CTitleCanvas::cancelEditedTitle);
}

CTitleCanvas::~CTitleCanvas()
{
    // Removes every observer key that attach registered before the canvas goes away.
    detach();
}

void CTitleCanvas::setTitleText(const QString& text)
{
    m_titleText = text;
    if (memoryAPI() != nullptr) {
        rebuildTitles();
    }
}

void CTitleCanvas::loadTable(int tableId)
{
    // An unchanged id returns early, which is why attach clears m_tableId before calling this to
    // force a reload.
    if (tableId == m_tableId) {
        return;
    }
    m_tableId = tableId;
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return;
    }
    QStringList texts;
    // An id of 0 or less gives an empty list and so an empty title text.
    if (tableId > 0) {
        api->valueTextList(tableId, texts);
    }
    setTitleText(texts.join(QStringLiteral(";;")));
}

void CTitleCanvas::rebuildTitles()
{
    m_titles = MatrixTitleList::parse(m_titleText, memoryAPI());
    // The names depend on the new titles' addresses, so they are reread after every parse.
    readNames();
    update();
}

void CTitleCanvas::readNames()
{
    m_names.clear();
    TMemAPIBasic* api = memoryAPI();
    const int count = m_titles.count();
    m_names.reserve(count);
    for (int n = 0; n < count; ++n) {
        int element = 0;
        int parameter = 0;
        int channel = 0;
        // A title without a name address, or any title while no API is set, gets a null string,
        // which editTitle treats as not editable.
        if (api == nullptr || !m_titles.nameAddress(n, &element, &parameter, &channel)) {
            m_names.append(QString());
            continue;
        }
        // nameLength is the number of consecutive parameters that hold the name, one character
        // each.
        const int length = m_titles.groups()[m_titles.position(n).group].nameLength;
        // Starts as an empty but non-null string, so a title with an empty name can still be
        // edited.
        QString name(QLatin1String(""));
        for (int i = 0; i < length; ++i) {
            // Only the low byte of each value counts, and a zero byte ends the name early.
            const int code = api->getValue(element, parameter + i, channel) & 0xFF;
            if (code == 0) {
                break;
            }
            name.append(QChar(code));
        }
        // Drops the trailing blanks that writeTitleName pads short names with, so "Vox  " is read
        // back as "Vox".
        while (name.endsWith(QLatin1Char(' '))) {
            name.chop(1);
        }
        m_names.append(name);
    }
}

QString CTitleCanvas::titleName(int n) const
{
    return n >= 0 && n < m_names.size() ? m_names[n] : QString();
}

void CTitleCanvas::writeTitleName(int n, const QString& text)
{
    TMemAPIBasic* api = memoryAPI();
    int element = 0;
    int parameter = 0;
    int channel = 0;
    if (api == nullptr || !m_titles.nameAddress(n, &element, &parameter, &channel)) {
        return;
    }
    const int length = m_titles.groups()[m_titles.position(n).group].nameLength;
    for (int i = 0; i < length; ++i) {
        int code = kBlank;
        if (i < text.size()) {
            const char16_t unicode = text[i].unicode();
            // Characters above 255 become 0, which readNames treats as the end of the name.
            code = unicode > 255 ? 0 : int(unicode);
        }
        // Each code is stored as a signed byte, so 200 becomes -56; readNames masks the value with
        // 0xFF and gets 200 back.
        api->setValue(element, parameter + i, channel, int(int8_t(uint8_t(code))), api->allMarks(), 1);
    }
    // The names are reread at once instead of waiting for a refresh, and the canvas then repaints
    // synchronously.
    readNames();
    repaint();
}

QList<quint32> CTitleCanvas::nameObserverKeys() const
{
    QList<quint32> keys;
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return keys;
    }
    for (const MatrixTitleElement& group : m_titles.groups()) {
        // A group with any negative address part has no names and registers no keys.
        if (group.element < 0 || group.firstChannel < 0 || group.firstParameter < 0) {
            continue;
        }
        const int parameters = api->parameterCount(group.element);
        // The keys cover every parameter of the element on each of the group's channels, not just
        // the name parameters.
        for (int channel = group.firstChannel; channel < group.firstChannel + group.count; ++channel) {
            for (int parameter = 0; parameter < parameters; ++parameter) {
                keys.append(TMemAPIBasic::makeObserverKey(group.element, parameter, channel));
            }
        }
    }
    return keys;
}

void CTitleCanvas::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr) {
        return;
    }
    // A table id that was set before an API existed is loaded now.
    if (m_tableId > 0) {
        const int id = m_tableId;
        m_tableId = 0;
        loadTable(id);
    }
    ReentrancyGuard guard(*this);
    m_registeredKeys = nameObserverKeys();
    for (quint32 key : m_registeredKeys) {
        api->registerObserver(this, key, nullptr);
    }
}

void CTitleCanvas::detach()
{
    if (TMemAPIBasic* api = memoryAPI()) {
        for (quint32 key : m_registeredKeys) {
            api->unregisterObserver(this, key);
        }
    }
    m_registeredKeys.clear();
    setActive(false);
}

void CTitleCanvas::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    if (!isActive() || !isValidAddress() || memoryAPI() == nullptr) {
        return;
    }
    // When the call has been reposted to another thread, this invocation stops here.
    if (BoundControl::repostedOffThread(*this)) {
        return;
    }
    // Only refreshes reread the names; every other operation is ignored.
    if (operation == procRefresh) {
        readNames();
        update();
    }
}

void CTitleCanvas::editTitle(int n, const QPoint& at)
{
    // The index is stored even for a title without a name; fixEditedTitle still writes nothing,
    // because the popup stays hidden.
    m_editedIndex = n;
    const QString name = titleName(n);
    if (name.isNull()) {
        return;
    }
    CNameEditor* editor = m_popup->editor();
    editor->setText(name);
    editor->selectAll();
    // at is in canvas coordinates, and the popup is a top-level tool window, so it is placed in
    // global coordinates.
    m_popup->move(mapToGlobal(at));
    m_popup->show();
    m_popup->activateWindow();
    editor->setFocus();
}

void CTitleCanvas::fixEditedTitle()
{
    if (!m_popup->isVisible() || m_editedIndex < 0) {
        return;
    }
    const int index = m_editedIndex;
    // Hiding the popup takes the focus from its editor, which accepts once more: the edit is over
    // by then.
    m_editedIndex = -1;
    writeTitleName(index, m_popup->editor()->text());
    m_popup->hide();
}

void CTitleCanvas::cancelEditedTitle()
{
    m_editedIndex = -1;
    m_popup->hide();
}

QString CTitleCanvas::indexText(const MatrixTitleElement& group, int j) const
{
    return MatrixTitleList::indexText(group, j, memoryAPI() != nullptr, m_geometry->pairBank1 != 0,
                                      m_geometry->pairBank2 != 0);
}

QRect CTitleCanvas::visiblePart() const
{
    const QWidget* frame = parentWidget();
    if (frame == nullptr) {
        return rect();
    }
    // The frame's rectangle, offset by the canvas's negative position, gives the shown area in
    // canvas coordinates; for example, a canvas at (0,-100) in a frame 300 high shows y from 100
    // to 399.
    return QRect(-pos(), frame->size()).intersected(rect());
}

void CTitleCanvas::xorBox(QPainter& painter, const QRect& box, const QColor& colour)
{
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(box, QColor::fromRgb((colour.rgb() ^ kHighlightXor) | 0xFF000000u));
    painter.restore();
}

void CTitleCanvas::paintEvent(QPaintEvent* event)
{
    const QRect part = visiblePart().intersected(event->rect());
    if (part.isEmpty()) {
        return;
    }
    // The picture is only as large as the visible part, however many titles the canvas holds.
    QImage picture(part.size(), QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        // The translation lets paintTitles draw in canvas coordinates into a picture whose origin
        // is part's top-left corner.
        painter.translate(-part.topLeft());
        painter.setClipRect(part);
        painter.setFont(font());
        paintTitles(painter);
    }
    QPainter(this).drawImage(part.topLeft(), picture);
}
