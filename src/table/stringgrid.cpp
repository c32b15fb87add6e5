// SPDX-License-Identifier: MIT
#include "stringgrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int defaultColWidth = 64;
constexpr int defaultRowHeight = 24;
constexpr int textInset = 2;

// Draws every cell itself: header cells in the button face with a raised edge, the view's current
// cell in the selection colours, the others in the window colours; always from the Active colour
// group, so a disabled grid looks like an enabled one.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(QTableView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QPalette palette = option.palette;
        palette.setCurrentColorGroup(QPalette::Active);

        const bool header = index.row() == 0 || index.column() == 0;
        const bool current = index == m_view->currentIndex();
        const QPalette::ColorRole background = header ? QPalette::Button
            : current                                 ? QPalette::Highlight
                                                      : QPalette::Base;
        const QPalette::ColorRole foreground = header ? QPalette::ButtonText
            : current                                 ? QPalette::HighlightedText
                                                      : QPalette::Text;

        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, palette.brush(background));
        if (header)
            qDrawShadePanel(painter, option.rect, palette, false, 1);
        painter->setPen(palette.color(foreground));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(textInset, textInset, 0, 0),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }

private:
    QTableView* m_view;
};

} // namespace

TStringGrid::TStringGrid(int columnCount, int rowCount, QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(columnCount, rowCount, this))
{
    // Row 0 and column 0 of the model are the header cells; Qt's own headers only hold the sizes.
    for (QHeaderView* header : { horizontalHeader(), verticalHeader() }) {
        header->hide();
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    horizontalHeader()->setDefaultSectionSize(defaultColWidth);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight);
    setCornerButtonEnabled(false);

    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setTabKeyNavigation(false);

    setItemDelegate(new GridDelegate(this));
    setModel(m_model);
    setCurrentIndex(m_model->index(1, 1));

    setAccessibleName(QStringLiteral("Titration table"));
    keepColoursWhenDisabled();
}

void TStringGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        keepColoursWhenDisabled();
}

void TStringGrid::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    // The operator cannot scroll a disabled grid, so the newest row is brought into view here;
    // the scroll range must cover the new rows first.
    updateGeometries();
    scrollTo(m_model->index(end, std::max(currentIndex().column(), 0)));
}

// The grid lines, the area beyond the cells and the scroll bars take the Disabled group while
// the grid is disabled; it gets the Active colours so that the grid keeps its normal look.
void TStringGrid::keepColoursWhenDisabled()
{
    QPalette pal = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r != QPalette::NoRole)
            pal.setBrush(QPalette::Disabled, r, pal.brush(QPalette::Active, r));
    }
    if (pal != palette())
        setPalette(pal);
}
