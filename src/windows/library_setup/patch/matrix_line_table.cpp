/*
 * Parses a patch grid's descriptor lines into runs of destination lines and MASK, BLANK and TRANS
 * areas, and maps source indices to display positions and back. valueToDisplay removes masked
 * sources, pushes positions past blanks and then applies the first matching shift; displayToValue
 * undoes these steps in reverse order. An area applies only to the destinations inside its
 * destination range, which rangesOf takes from the rectangle's columns or rows depending on the
 * connect direction.
 */
#include "windows/library_setup/patch/matrix_line_table.h"

#include "windows/library_setup/patch/descriptor_fields.h"

#include <algorithm>

namespace {

struct Ranges {
    int destinationFirst;
    int destinationLast;
    int sourceFirst;
    int sourceLast;
};

// RowToCol makes the rectangle's columns the destinations and its rows the sources; ColToRow and
// OneToOne swap them.
Ranges rangesOf(const QRect& rect, MatrixGeometry::ConnectDirection direction)
{
    const int columnFirst = rect.x();
    const int columnLast = rect.x() + rect.width() - 1;
    const int rowFirst = rect.y();
    const int rowLast = rect.y() + rect.height() - 1;
    if (direction == MatrixGeometry::RowToCol) {
        return {columnFirst, columnLast, rowFirst, rowLast};
    }
    return {rowFirst, rowLast, columnFirst, columnLast};
}

bool coversDestination(const Ranges& ranges, int destination)
{
    return destination >= ranges.destinationFirst && destination <= ranges.destinationLast;
}

bool coversSource(const Ranges& ranges, int position)
{
    return position >= ranges.sourceFirst && position <= ranges.sourceLast;
}

int sourceLength(const Ranges& ranges)
{
    return ranges.sourceLast - ranges.sourceFirst + 1;
}

QRect rectOf(const QStringList& fields)
{
    return QRect(DescriptorFields::number(fields[1]), DescriptorFields::number(fields[2]),
                 DescriptorFields::number(fields[3]), DescriptorFields::number(fields[4]));
}

} // namespace

MatrixLineTable MatrixLineTable::parse(const QStringList& lines, const TMemAPIBasic* api)
{
    MatrixLineTable table;
    for (const QString& line : lines) {
        table.parseLine(line, api);
    }
    return table;
}

void MatrixLineTable::parseLine(const QString& text, const TMemAPIBasic* api)
{
    // split always returns at least one field, so fields[0] exists even for an empty line.
    const QStringList fields = text.split(QLatin1Char(';'));
    const QString kind = fields[0];
    if (kind == QLatin1String("MASK") || kind == QLatin1String("BLANK")) {
        if (fields.size() >= 5) {
            (kind == QLatin1String("MASK") ? m_masks : m_blanks).append(rectOf(fields));
        }
        return;
    }
    if (kind == QLatin1String("TRANS")) {
        if (fields.size() >= 6) {
            m_shifts.append({rectOf(fields), DescriptorFields::number(fields[5])});
        }
        return;
    }
    // Any other kind is a run of lines and needs five fields.
    if (fields.size() < 5) {
        return;
    }
    MatrixCanvasElement element;
    element.firstChannel = DescriptorFields::number(fields[0]);
    // A negative count would shift every later run; it covers no line instead.
    element.channelCount = std::max(0, DescriptorFields::number(fields[1]));
    QString address = fields[2];
    const int perChannel = DescriptorFields::number(fields[4]);
    // A paramsPerChannel of 0 or less keeps the address as written and one parameter per channel.
    if (perChannel > 0) {
        address = address.arg(DescriptorFields::number(fields[3]));
        element.paramsPerChannel = perChannel;
    }
    // Example: 3 channels of 2 parameters cover 6 lines.
    element.lineCount = element.channelCount * element.paramsPerChannel;
    // When the address does not resolve, element and firstParameter stay -1; the run is still
    // appended so later runs keep their line numbers.
    DescriptorFields::resolveAddress(api, address, &element.element, &element.firstParameter);
    m_elements.append(element);
}

QList<QPoint> MatrixLineTable::blankCells() const
{
    QList<QPoint> cells;
    for (const QRect& blank : m_blanks) {
        for (int row = blank.y(); row < blank.y() + blank.height(); ++row) {
            for (int column = blank.x(); column < blank.x() + blank.width(); ++column) {
                cells.append(QPoint(column, row));
            }
        }
    }
    return cells;
}

int MatrixLineTable::lineCount() const
{
    int count = 0;
    for (const MatrixCanvasElement& element : m_elements) {
        count += element.lineCount;
    }
    return count;
}

MatrixLine MatrixLineTable::line(int n) const
{
    if (n < 0) {
        return {};
    }
    int start = 0;
    for (const MatrixCanvasElement& element : m_elements) {
        if (n < start + element.lineCount) {
            if (element.element < 0 || element.firstParameter < 0 || element.firstChannel < 0) {
                return {};
            }
            const int offset = n - start;
            return {element.element, element.firstParameter + offset % element.paramsPerChannel,
                    element.firstChannel + offset / element.paramsPerChannel};
        }
        start += element.lineCount;
    }
    return {};
}

int MatrixLineTable::valueToDisplay(int destination, int value, MatrixGeometry::ConnectDirection direction) const
{
    int hidden = 0;
    for (const QRect& mask : m_masks) {
        const Ranges ranges = rangesOf(mask, direction);
        if (!coversDestination(ranges, destination)) {
            continue;
        }
        // A value inside a mask's source range is not shown on this destination.
        if (coversSource(ranges, value)) {
            return -1;
        }
        // Each mask wholly before the value moves it up by the mask's length.
        if (ranges.sourceLast < value) {
            hidden += sourceLength(ranges);
        }
    }
    // Example on one destination: a mask over sources 2 to 3 and a value of 5 give position 3; any
    // negative value stays negative and gives -1.
    int position = value - hidden;
    if (position < 0) {
        return -1;
    }
    for (const QRect& blank : m_blanks) {
        const Ranges ranges = rangesOf(blank, direction);
        // Blanks are tested in list order against the position already pushed: a blank over
        // position 1 turns 3 into 4.
        if (coversDestination(ranges, destination) && ranges.sourceFirst <= position) {
            position += sourceLength(ranges);
        }
    }
    for (const MatrixCanvasOffset& shift : m_shifts) {
        const Ranges ranges = rangesOf(shift.rect, direction);
        if (coversDestination(ranges, destination) && coversSource(ranges, position)) {
            // Only the first shift that covers the position applies.
            return position + shift.offset;
        }
    }
    return position;
}

int MatrixLineTable::displayToValue(int destination, int position, MatrixGeometry::ConnectDirection direction) const
{
    for (const MatrixCanvasOffset& shift : m_shifts) {
        const Ranges ranges = rangesOf(shift.rect, direction);
        const Ranges moved{ranges.destinationFirst, ranges.destinationLast, ranges.sourceFirst + shift.offset,
                           ranges.sourceLast + shift.offset};
        // A shift is matched against its range moved by the offset, since that is where
        // valueToDisplay put those cells.
        if (coversDestination(moved, destination) && coversSource(moved, position)) {
            position -= shift.offset;
            break;
        }
    }
    int blanked = 0;
    for (const QRect& blank : m_blanks) {
        const Ranges ranges = rangesOf(blank, direction);
        // Every blank is compared with the same unshifted-back position; the position is reduced
        // only after the sum is taken.
        if (coversDestination(ranges, destination) && ranges.sourceFirst <= position) {
            blanked += sourceLength(ranges);
        }
    }
    position -= blanked;
    for (const QRect& mask : m_masks) {
        const Ranges ranges = rangesOf(mask, direction);
        // Masks are added in list order against the growing position: position 3 with a mask over
        // sources 2 to 3 becomes 5, undoing the example in valueToDisplay.
        if (coversDestination(ranges, destination) && ranges.sourceFirst <= position) {
            position += sourceLength(ranges);
        }
    }
    return position;
}
