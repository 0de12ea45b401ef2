#pragma once

#include <QList>
#include <QString>

class TMemAPIBasic;

// One title group of a patch grid: a label, a number of columns or rows, how the index inside the
// group is shown and, optionally, the name parameters of its sources or destinations.
struct MatrixTitleElement {
    enum Mode : int { Number = 0, LR = 1, NumLR = 2, Surr8 = 3, Mmx7 = 4 };

    QString label;
    int count = 0;
    int mode = Number;
    int firstChannel = 0;
    // Global element index of the names; -1: the group has no names.
    int element = -1;
    int firstParameter = 0;
    int nameLength = 0;
    // Nonzero: numbers follow the pair mode of the input channels.
    int pairNumbering = 0;
};

// Where a title index lies: its group and its index inside the group.
struct MatrixTitlePosition {
    int group = -1;
    int index = -1;
    bool isValid() const { return group >= 0; }
};

// The titles of one axis of a patch grid, read from a title text: entries separated by ";;", each
//
//   label;count;mode[;firstChannel;address;nameLength;pairNumbering]
//
// where mode is "LR", "NUMLR", "SURR8", "MMX7" or anything else for numbers. Entries with fewer than
// three fields are skipped; entries with seven or more name a parameter for the names, whose first
// character is the address's parameter.
class MatrixTitleList {
public:
    static MatrixTitleList parse(const QString& text, const TMemAPIBasic* api);

    const QList<MatrixTitleElement>& groups() const { return m_groups; }
    bool isEmpty() const { return m_groups.isEmpty(); }
    // The number of titles: the sum of the groups' counts.
    int count() const;
    MatrixTitlePosition position(int n) const;
    // The first title of a group.
    int groupStart(int group) const;

    // The text shown for index j of a group: a number (following the pair modes for groups that
    // number by pair mode, when numbering by pairs), or the side or surround name of the mode.
    static QString indexText(const MatrixTitleElement& group, int j, bool pairNumbering, bool firstBlockPaired,
                             bool secondBlockPaired);

    // The name parameter of title n: element, first parameter and channel (halved for the elements
    // whose names are stored per channel pair). False when the title has no names.
    bool nameAddress(int n, int* element, int* parameter, int* channel) const;

private:
    QList<MatrixTitleElement> m_groups;
};
