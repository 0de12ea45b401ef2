/*
 * Draws a grid of routing cells (CRouterChild children) and picks each cell's picture from the
 * surround setup. layout places the cells in rows and columns, sizes the widget, then calls
 * rebuildDrawing. rebuildDrawing reads the surround mode and each assigned bus, caching one
 * PictureChoice per cell index in m_choices; painting uses only that cache. The cache is also
 * rebuilt on any part's valueChange and through handle_surroundModeChange, the slot given to every
 * watcher made at the first binding. A press goes to the cell under the pointer, and the release
 * always goes to that same cell.
 */
#include "widgets/controls/routing/composite_router.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/routing/router_child.h"
#include "widgets/opaque_face.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// One row of the surround table included below: the mode it serves, how many leading cells it
// assigns, and one picture entry per bus assignment.
struct SurroundRow {
    int mode;
    int buses;
    std::array<int, 8> pictures;
};

constexpr SurroundRow kSurroundRows[] = {
#define SURROUND_ROW(mode, buses, a0, a1, a2, a3, a4, a5, a6, a7) {mode, buses, {a0, a1, a2, a3, a4, a5, a6, a7}},
#include "widgets/controls/routing/router_surround_map.inc"
#undef SURROUND_ROW
};

// Linear search: the first row with the mode wins, and an unknown mode gives null.
const SurroundRow* surroundRow(int mode)
{
    for (const SurroundRow& row : kSurroundRows) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

// The keys the grid watches besides the surround mode: one per surround mode, eight buses each.
constexpr const char* kAssignKeys[] = {"kSetupSurrBusAssign/kSurr31BusAssign", "kSetupSurrBusAssign/kSurr51BusAssign",
                                       "kSetupSurrBusAssign/kSurr61BusAssign"};
constexpr int kBuses = 8;

} // namespace

CCompositeRouter::CCompositeRouter(QWidget* parent, const char* name)
    : CCompositeControl(parent, name)
{
}

// The cells go first: they ask the grid for their observer key while they unbind.
CCompositeRouter::~CCompositeRouter()
{
    m_pressed = nullptr;
    qDeleteAll(cells());
}

bool CCompositeRouter::modeAssigns(int mode, int cellIndex)
{
    const SurroundRow* row = surroundRow(mode);
    // Example: a row with 4 buses assigns cells 0 to 3, but not cell 4.
    return row != nullptr && cellIndex >= 0 && cellIndex < row->buses;
}

CCompositeRouter::PictureChoice CCompositeRouter::surroundPicture(int mode, int cellIndex, int assignment)
{
    const SurroundRow* row = surroundRow(mode);
    if (row == nullptr || !modeAssigns(mode, cellIndex) || assignment < 0 || assignment >= kBuses) {
        return {false, cellIndex};
    }
    const int picture = row->pictures[size_t(assignment)];
    // The sign of a table entry picks the set: an entry 5 gives the second set, picture 5, and an
    // entry -3 gives the first set, picture 3.
    return picture >= 0 ? PictureChoice{true, picture} : PictureChoice{false, -picture};
}

QList<CRouterChild*> CCompositeRouter::cells() const
{
    return findChildren<CRouterChild*>(QString(), Qt::FindDirectChildrenOnly);
}

void CCompositeRouter::setChildNamedAddressPrefix(const QString& prefix)
{
    m_childPrefix = prefix;
}

void CCompositeRouter::setNamedAddress(const QString& address)
{
    if (address == namedAddress()) {
        return;
    }
    storeOwnAddress(address);
    int number = 1;
    for (CRouterChild* cell : cells()) {
        // Cells are numbered from 1 in child order, and the prefix is appended to the full
        // address: a prefix "/%1" gives the second cell address + "/2".
        cell->setNamedAddress(address + QString(m_childPrefix).replace(QStringLiteral("%1"), QString::number(number)));
        ++number;
    }
}

void CCompositeRouter::createWatchers(int index)
{
    TMemAPIBasic* api = memoryAPI();
    const char* slot = SLOT(handle_surroundModeChange(int));
    // The mode watcher is also kept in m_surroundNotifier, which marks the watchers as made.
    m_surroundNotifier = createNotifier(api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), index, slot);
    m_watchers.push_back(m_surroundNotifier);
    for (const char* key : kAssignKeys) {
        for (int bus = 0; bus < kBuses; ++bus) {
            // The bus becomes a two-digit uppercase hex prefix: bus 3 with the first key gives
            // "03kSetupSurrBusAssign/kSurr31BusAssign". That makes 24 bus watchers besides the
            // mode watcher, all with the same slot.
            const QString address = QStringLiteral("%1").arg(bus, 2, 16, QLatin1Char('0')).toUpper()
                                    + QString::fromLatin1(key);
            m_watchers.push_back(createNotifier(api, this, address, bus, slot));
        }
    }
}

// Binding makes the watchers once.
void CCompositeRouter::applyConnection(int index)
{
    // Without an API nothing is watched; a later binding with an API still makes the watchers.
    if (memoryAPI() != nullptr && m_surroundNotifier == nullptr) {
        createWatchers(index);
    }
    const QList<CRouterChild*> all = cells();
    showForLastPart(all.isEmpty() ? nullptr : all.last());
}

void CCompositeRouter::setNumChildren(int count)
{
    if (count == m_numChildren) {
        return;
    }
    m_pressed = nullptr;
    qDeleteAll(cells());
    m_numChildren = std::max(0, count);
    for (int i = 0; i < m_numChildren; ++i) {
        new CRouterChild(this, i);
    }
    layout();
}

void CCompositeRouter::setIfChanged(int* member, int value, int lowest)
{
    if (value != *member && value >= lowest) {
        *member = value;
        layout();
    }
}

void CCompositeRouter::setHeaderSpace(int space)
{
    setIfChanged(&m_headerSpace, space, 0);
}

void CCompositeRouter::setMargin(int margin)
{
    setIfChanged(&m_margin, margin, 0);
}

void CCompositeRouter::setPaddingH(int padding)
{
    setIfChanged(&m_paddingH, padding, 0);
}

void CCompositeRouter::setPaddingV(int padding)
{
    setIfChanged(&m_paddingV, padding, 0);
}

void CCompositeRouter::setNumColumns(int columns)
{
    // At least one column, since layout divides by the column count.
    setIfChanged(&m_numColumns, columns, 1);
}

// Only the primary on, off and tracking lists size the cells.
void CCompositeRouter::setList(int list, const QString& names)
{
    // An unchanged list, compared in its joined form, is not reloaded.
    if (names == m_names[size_t(list)].join(QLatin1Char(';'))) {
        return;
    }
    m_names[size_t(list)] = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<QPixmap>& pictures = m_pictures[size_t(list)];
    pictures.clear();
    for (const QString& name : m_names[size_t(list)]) {
        pictures.push_back(NS_Utilities::loadPixmap(name));
    }
    // A null first picture keeps the previous cell size but still relays out.
    if (list < kSecondSet && !pictures.isEmpty()) {
        if (!pictures.first().isNull()) {
            m_childSize = pictures.first().deviceIndependentSize().toSize();
        }
        layout();
    }
}

void CCompositeRouter::layout()
{
    int x = m_margin;
    int y = m_headerSpace;
    int column = 1;
    // Example: five cells of 20x10, two columns, margin 4, padding 2 across and 3 down, header 0.
    // The cells go at (4,0), (26,0), (4,13), (26,13) and (4,26).
    for (CRouterChild* cell : cells()) {
        cell->setCellRect(QRect(QPoint(x, y), m_childSize));
        if (column < m_numColumns) {
            x += m_paddingH + m_childSize.width();
            ++column;
        } else {
            y += m_childSize.height() + m_paddingV;
            x = m_margin;
            column = 1;
        }
    }
    const int count = m_numChildren;
    const int across = std::min(count, m_numColumns);
    const int rows = (count + m_numColumns - 1) / m_numColumns;
    const int width = (across - 1) * m_paddingH + across * m_childSize.width() + 2 * m_margin;
    // For that example, width is 2 + 40 + 8 = 50 and height 6 + 30 = 36: three rows, though the
    // last one is half filled.
    const int height = (rows - 1) * m_paddingV + rows * m_childSize.height() + m_headerSpace;
    // Negative results are raised to 0.
    setFixedSize(std::max(0, width), std::max(0, height));
    rebuildDrawing();
}

int CCompositeRouter::surroundMode() const
{
    TMemAPIBasic* api = memoryAPI();
    return api != nullptr ? api->getValue(kSceneSurroundMode, 0, 0, 0) : 0;
}

void CCompositeRouter::rebuildDrawing()
{
    TMemAPIBasic* api = memoryAPI();
    const int mode = surroundMode();
    const QList<CRouterChild*> all = cells();
    // Entries are indexed by each cell's index. A cell whose index falls outside the cell count
    // gets no entry, and pictureChoice falls back to its own index.
    m_choices.assign(size_t(all.size()), PictureChoice{});
    for (const CRouterChild* cell : all) {
        const int index = cell->index();
        PictureChoice choice{false, index};
        if (api != nullptr && modeAssigns(mode, index)) {
            // The assignment is read at parameter mode - 1, with the cell's index as channel.
            choice = surroundPicture(mode, index, api->getValue(kSetupSurrBusAssign, mode - 1, index, 0));
        }
        if (index >= 0 && size_t(index) < m_choices.size()) {
            m_choices[size_t(index)] = choice;
        }
    }
    ++m_rebuilds;
    update();
}

void CCompositeRouter::valueChange(int value)
{
    (void)value;
    // Any part's change rebuilds the whole cache, not only that cell's entry.
    rebuildDrawing();
}

void CCompositeRouter::handle_surroundModeChange(int value)
{
    (void)value;
    rebuildDrawing();
}

CCompositeRouter::PictureChoice CCompositeRouter::pictureChoice(const CRouterChild& cell) const
{
    const int index = cell.index();
    return index >= 0 && size_t(index) < m_choices.size() ? m_choices[size_t(index)] : PictureChoice{false, index};
}

QPixmap CCompositeRouter::cellPicture(const CRouterChild& cell) const
{
    const PictureChoice choice = pictureChoice(cell);
    // Pressed outranks on: a pressed cell uses the tracking list, otherwise the on or off list,
    // each offset by kSecondSet for the second set.
    const int list = (choice.secondSet ? kSecondSet : 0)
                     + (cell.isPressed() ? kTrackingList : (cell.isOn() ? kOnList : kOffList));
    const QList<QPixmap>& pictures = m_pictures[size_t(list)];
    // An index outside the list gives a null picture, which paintEvent draws as an outline.
    return choice.number >= 0 && choice.number < pictures.size() ? pictures[choice.number] : QPixmap();
}

bool CCompositeRouter::hasTrackingPicture(const CRouterChild& cell) const
{
    const PictureChoice choice = pictureChoice(cell);
    const QList<QPixmap>& pictures = m_pictures[size_t((choice.secondSet ? kSecondSet : 0) + kTrackingList)];
    // Uses the same tracking list as cellPicture would for a pressed cell, and is true only when
    // that picture exists and is not null.
    return choice.number >= 0 && choice.number < pictures.size() && !pictures[choice.number].isNull();
}

CRouterChild* CCompositeRouter::hitTest(const QPoint& point) const
{
    // The first cell in child order that contains the point wins.
    for (CRouterChild* cell : cells()) {
        if (cell->cellRect().contains(point)) {
            return cell;
        }
    }
    return nullptr;
}

TMemProxy* CCompositeRouter::proxyAt(QMouseEvent* event)
{
    return hitTest(event->position().toPoint());
}

void CCompositeRouter::mousePressEvent(QMouseEvent* event)
{
    m_pressed = nullptr;
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = hitTest(event->position().toPoint());
    if (m_pressed != nullptr) {
        m_pressed->pressCell();
    }
}

// The pressed cell takes the release wherever the pointer is.
void CCompositeRouter::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    if (m_pressed != nullptr) {
        m_pressed->releaseCell();
        m_pressed = nullptr;
    }
}

void CCompositeRouter::mouseMoveEvent(QMouseEvent* event)
{
    (void)event;
}

// The window's picture under the grid (cached), then each cell's picture, or a black outline where
// it has none.
void CCompositeRouter::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    OpaqueFace::paintBackground(*this, *this, painter);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    for (const CRouterChild* cell : cells()) {
        const QPixmap picture = cellPicture(*cell);
        if (picture.isNull()) {
            painter.drawRect(cell->cellRect().adjusted(0, 0, -1, -1));
        } else {
            painter.drawPixmap(cell->cellRect().topLeft(), picture);
        }
    }
}
