/*
 * Keeps a list's items in a vector of compact records whose texts live as UTF-8 spans in one
 * shared byte block, and shows them through a table model that a tree view (report mode) or a list
 * view reads. Public methods take 1-based indexes and check them before any change; each change
 * wraps the vector edit in the model's begin and end calls, with every allocation that can fail
 * done before the begin. A hash of folded texts, built on first lookup, answers case-insensitive
 * searches and is dropped instead of failing when it cannot be kept up to date. Batches build
 * items and texts apart and join the list in one insertion.
 */
#include "platform/ListView.h"

#include "platform/Controls.h"
#include "platform/RunTimeError.h"
#include "platform/TextCut.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

// Asks BeforeLabelEdit before an editor opens and hands the typed text to
// AfterLabelEdit when it closes.
class List_Delegate : public QStyledItemDelegate {
public:
    // Parented to the list, so a rebuilt view's new delegate and the old one both live as long as
    // the list does.
    List_Delegate(ListView& list) : QStyledItemDelegate(&list), m_list(list) {}

    // Runs for every way an edit opens, by trigger or by Start_Label_Edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int Cancel = 0;
        // Rows are 0-based in the model and 1-based in the list's signals: row 4 reports item 5.
        emit m_list.BeforeLabelEdit(index.row() + 1, Cancel);
        // A handler that sets Cancel to anything non-zero leaves the view with no editor, so no
        // edit starts.
        if (Cancel) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Mouse events are what toggle a check box in the base delegate.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // With checkbox clicks off, refusing the mouse events here keeps the check state
        // unchanged, while the view still handles the click itself for selection and current item.
        if (!m_list.m_blnCheckboxClicks) {
            switch (event->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonRelease:
                case QEvent::MouseButtonDblClick:
                case QEvent::MouseMove: return false;
                default: break;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Row padding is added to the style's own height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Example: a 20-pixel row with m_lngRowPadding 3 is drawn 26 pixels high.
        size.rheight() += 2 * m_list.m_lngRowPadding;  // above the row and below it
        return size;
    }

    // Label edits do not go through the model's setData, which only accepts check states; the text
    // reaches the list here, through AfterLabelEdit and then Set_Text.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Only line-edit editors carry a label; any other editor leaves the item as it was.
        if (!line) return;
        const long lngIndex = index.row() + 1;
        int Cancel = 0;
        QString NewString = line->text();
        // The handler may cancel the edit or rewrite NewString; the list stores whatever text it
        // leaves.
        emit m_list.AfterLabelEdit(lngIndex, Cancel, NewString);
        // The index is checked again because a handler may have removed items while the editor was
        // open.
        if (!Cancel && lngIndex <= m_list.Count()) m_list.Set_Text(lngIndex, NewString);
    }

private:
    // A reference, not a pointer: the delegate is a child of this list and cannot outlive it.
    ListView& m_list;
};

// ---------------------------------------------------------------- model

ListView_Model::ListView_Model(ListView& view) : QAbstractTableModel(&view), m_view(view) {}

// A flat table: only the invisible root has children, one row per stored item.
int ListView_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_view.m_items.size());
}

// At least one column, so the item texts show even before any column is added.
int ListView_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(1, m_view.Column_Count());
}

QVariant ListView_Model::data(const QModelIndex& index, int role) const {
    // Guards against a view asking for a row that has already been removed.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Stored_Item& item = m_view.m_items[static_cast<size_t>(index.row())];
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Column 0 shows the item's text from the text block; column c (1 and up) shows
            // sub-item c-1, and an item without extras or with fewer sub-items shows empty.
            if (c == 0) return m_view.Text_Of(item);
            return item.extras && c - 1 < item.extras->subItems.size() ? item.extras->subItems[c - 1] : QString();
        case Qt::DecorationRole:
            // Icon number 0 stands for no icon; other numbers go through Icon_Key to the image
            // list, and a key the list lacks gives an empty variant.
            if (c == 0 && m_view.m_pImages && item.intIcon != 0) return m_view.m_pImages->value(m_view.Icon_Key(item.intIcon));
            return {};
        case Qt::CheckStateRole:
            // The check state appears only while checkboxes are on; otherwise views draw no check
            // box at all.
            if (c == 0 && m_view.m_blnCheckboxes) return item.blnChecked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::FontRole:
            // A bold item's font is the list's own with bold set, for every column of its row.
            if (item.blnBold) {
                QFont font = m_view.font();
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::ToolTipRole:
            return {};
        default:
            return {};
    }
}

// Only check states are taken; returning false for text keeps the view from storing an edit by
// itself.
bool ListView_Model::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount()) return false;
    const long lngIndex = index.row() + 1;
    if (role == Qt::CheckStateRole && index.column() == 0 && m_view.m_blnCheckboxes) {
        // Stored first, then announced, so that an ItemCheck handler reading the item sees its new
        // state.
        m_view.m_items[static_cast<size_t>(index.row())].blnChecked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit m_view.ItemCheck(lngIndex);
        return true;
    }
    return false;
}

// Every cell is enabled and selectable; only column 0 can be checked or edited.
Qt::ItemFlags ListView_Model::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0) {
        if (m_view.m_blnCheckboxes) f |= Qt::ItemIsUserCheckable;
        f |= Qt::ItemIsEditable;  // editing starts only as the label-edit mode allows
    }
    return f;
}

// Column indexes beyond the added columns get an empty header, which covers the single column
// shown when none were added.
QVariant ListView_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section < m_view.Column_Count() ? m_view.m_columns[static_cast<size_t>(section)].strText : QString();
}

// ---------------------------------------------------------------- list view

ListView::ListView(QWidget* parent) : QWidget(parent), m_model(new ListView_Model(*this)) {
    // No margins: the inner view fills the whole widget.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Build_View();
}

// Makes a new inner view for the current mode and swaps it in; the old view, if any, is deleted
// once control returns to the event loop.
void ListView::Build_View() {
    QAbstractItemView* pOld = m_pItemView;
    // Report mode is a tree view without expand decorations, so it looks like a table with a
    // header.
    if (m_view == lvwReport) {
        auto* tree = new QTreeView(this);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setItemsExpandable(false);
        tree->setAllColumnsShowFocus(true);
        tree->setHeaderHidden(m_blnHideHeaders);
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionsMovable(false);
        m_pItemView = tree;
    } else {
        auto* list = new QListView(this);
        // Uniform sizes only outside icon mode, where wrapped labels give items different heights.
        list->setUniformItemSizes(m_view != lvwIcon);
        if (m_view == lvwIcon) {
            list->setViewMode(QListView::IconMode);
            list->setWordWrap(true);
            list->setSpacing(6);
        } else {
            list->setViewMode(QListView::ListMode);
            list->setFlow(m_view == lvwSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
            // List and small-icon modes wrap: the list mode fills columns top to bottom, the
            // small-icon mode fills rows left to right.
            list->setWrapping(true);
        }
        // After the view mode, which resets both.
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        m_pItemView = list;
    }
    // A name derived from the list's own, so each inner view can still be told apart; an unnamed
    // list's view gets a fixed name.
    m_pItemView->setObjectName(objectName().isEmpty() ? QStringLiteral("listView") : objectName() + "_view");
    m_pItemView->setModel(m_model);
    m_pItemView->setItemDelegate(new List_Delegate(*this));
    m_pItemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection, edit and icon settings are read back from members, so a rebuilt view keeps
    // what the setters chose.
    m_pItemView->setSelectionMode(m_blnMultiSelect ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    m_pItemView->setEditTriggers(m_labelEdit == lvwAutomatic ? QAbstractItemView::SelectedClicked |
                                                                   QAbstractItemView::EditKeyPressed
                                                             : QAbstractItemView::NoEditTriggers);
    // A size of 0 or less leaves the view's own default icon size.
    if (m_lngIconSize > 0) m_pItemView->setIconSize(QSize(m_lngIconSize, m_lngIconSize));
    // The view is watched for resizes and keys and the viewport for its events; the list's
    // eventFilter handles them.
    m_pItemView->installEventFilter(this);
    m_pItemView->viewport()->installEventFilter(this);
    connect(m_pItemView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The signal gives the 1-based index of the clicked item; a click on empty space emits
        // nothing.
        if (index.isValid()) emit ItemClick(index.row() + 1);
    });
    connect(m_pItemView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });
    // The vertical scroll bar comes and goes with the rows: the columns are fitted again.
    connect(m_pItemView->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // Queued: the widths are fitted once the current event is done, after the scroll bar has
        // shown or hidden.
        QMetaObject::invokeMethod(this, [this] { Apply_Column_Widths(); }, Qt::QueuedConnection);
    });
    // Focus given to the list goes straight to the inner view.
    setFocusProxy(m_pItemView);
    layout()->addWidget(m_pItemView);
    if (pOld) {
        // The new view takes the old one's place in the window's tab order (a new widget
        // would otherwise come last, after every control of the form).
        QWidget::setTabOrder(pOld, m_pItemView);
        // The old view leaves the layout and is hidden at once, so that only the new one is drawn
        // until the old one is deleted.
        layout()->removeWidget(pOld);
        pOld->hide();
        pOld->deleteLater();
    }
    Apply_Column_Widths();
}

// Gives key handlers a chance to see and swallow keys before the inner view acts on them.
bool ListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pItemView && event->type() == QEvent::Resize) Apply_Column_Widths();
    if (watched == m_pItemView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int KeyCode = key->key();
        // Bits for the modifiers held: 1 Shift, 2 Ctrl, 4 Alt; Ctrl+Shift gives 3.
        const int Shift = (key->modifiers() & Qt::ShiftModifier ? 1 : 0) | (key->modifiers() & Qt::ControlModifier ? 2 : 0) |
                          (key->modifiers() & Qt::AltModifier ? 4 : 0);
        emit KeyDown(KeyCode, Shift);
        // A KeyDown handler that sets KeyCode to 0 takes the key: the view never sees it and
        // KeyPress is not emitted.
        if (KeyCode == 0) return true;
        int KeyAscii = 0;
        // Return, Enter, Esc and Backspace map to 13, 27 and 8; another key maps to the first
        // character it types, and a key that types nothing gets no KeyPress.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) KeyAscii = 13;
        else if (key->key() == Qt::Key_Escape) KeyAscii = 27;
        else if (key->key() == Qt::Key_Backspace) KeyAscii = 8;
        else if (!key->text().isEmpty()) KeyAscii = key->text().at(0).unicode();
        if (KeyAscii != 0) {
            emit KeyPress(KeyAscii);
            // A KeyPress handler that sets KeyAscii to 0 swallows the key.
            if (KeyAscii == 0) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The width is kept in twips and turned into pixels only when the columns are fitted.
void ListView::Add_Column(const QString& strText, double dblWidthTwips) {
    const int c = Column_Count();
    Column column{strText, dblWidthTwips};
    m_columns.reserve(m_columns.size() + 1);  // the only allocation, before the view's begin
    // The model already reports one column while none exist, so the first added column only
    // renames its header; later ones are real inserts.
    if (c > 0) m_model->beginInsertColumns({}, c, c);
    m_columns.push_back(std::move(column));
    if (c > 0) m_model->endInsertColumns();
    else emit m_model->headerDataChanged(Qt::Horizontal, 0, 0);
    Apply_Column_Widths();
}

QString ListView::Column_Text(int lngColumn) const {
    // Columns are 1-based; a bad number raises error 35600.
    if (lngColumn < 1 || lngColumn > Column_Count()) throw Run_Time_Error(35600, QStringLiteral("Index out of bounds"));
    return m_columns[static_cast<size_t>(lngColumn - 1)].strText;
}

double ListView::Column_Width(int lngColumn) const {
    if (lngColumn < 1 || lngColumn > Column_Count()) throw Run_Time_Error(35600, QStringLiteral("Index out of bounds"));
    return m_columns[static_cast<size_t>(lngColumn - 1)].dblWidth;
}

void ListView::Set_Column_Width(int lngColumn, double dblWidthTwips) {
    if (lngColumn < 1 || lngColumn > Column_Count()) throw Run_Time_Error(35600, QStringLiteral("Index out of bounds"));
    m_columns[static_cast<size_t>(lngColumn - 1)].dblWidth = dblWidthTwips;
    Apply_Column_Widths();
}

// Only report mode has columns to size; list and icon modes ignore the widths.
void ListView::Apply_Column_Widths() {
    auto* tree = qobject_cast<QTreeView*>(m_pItemView);
    if (!tree || m_columns.empty()) return;
    std::vector<int> widths;
    // Widths that convert to less than 0 pixels are drawn as 0.
    for (const Column& column : m_columns) widths.push_back(std::max(0, Twips_To_Pixels(column.dblWidth, this)));
    // The last column fills the list: it gives up the room of the vertical scroll bar
    // while the bar shows, so that the bar never brings a horizontal one with it (the
    // widths kept are those set; only what is shown is narrower).
    widths.back() = Fitted_Filler_Width(*tree, widths, widths.size() - 1);
    for (size_t c = 0; c < widths.size(); ++c) tree->header()->resizeSection(static_cast<int>(c), widths[c]);
}

// Every 1-based item access passes here: 1 to Count() is valid, anything else raises 35600 before
// any change.
void ListView::Check_Index(long lngIndex) const {
    if (lngIndex < 1 || lngIndex > Count()) throw Run_Time_Error(35600, QStringLiteral("Index out of bounds"));
}

const Stored_Item& ListView::Stored(long lngIndex) const {
    Check_Index(lngIndex);
    return m_items[static_cast<size_t>(lngIndex - 1)];
}

Stored_Item& ListView::Stored(long lngIndex) {
    Check_Index(lngIndex);
    return m_items[static_cast<size_t>(lngIndex - 1)];
}

// Extras are made only on first need, so plain items stay small.
Item_Extras& ListView::Extras(long lngIndex) {
    Stored_Item& item = Stored(lngIndex);
    if (!item.extras) item.extras = std::make_unique<Item_Extras>();
    return *item.extras;
}

// Maps an icon key to the small number an item stores; each new key is appended once and then
// found again by a linear search.
quint16 ListView::Icon_Number(const QString& strKey) {
    // An empty key maps to 0, which the model shows as no icon.
    if (strKey.isEmpty()) return 0;
    const qsizetype lngAt = m_iconKeys.indexOf(strKey);
    if (lngAt >= 0) return static_cast<quint16>(lngAt);
    // Numbers must fit in 16 bits, so the key list is capped at 0xFFFF + 1 keys.
    if (m_iconKeys.size() > 0xFFFF) throw Run_Time_Error(35600, QStringLiteral("Too many icon keys"));
    m_iconKeys << strKey;
    return static_cast<quint16>(m_iconKeys.size() - 1);
}

// A number beyond the known keys gives an empty key.
QString ListView::Icon_Key(quint16 intIcon) const { return intIcon < m_iconKeys.size() ? m_iconKeys[intIcon] : QString(); }

// Builds a standalone copy of the item, so the result stays valid after the list changes.
List_Item ListView::Item(long lngIndex) const {
    const Stored_Item& stored = Stored(lngIndex);
    List_Item item;
    item.strText = Text_Of(stored);
    if (stored.extras) {
        item.subItems = stored.extras->subItems;
        item.strKey = stored.extras->strKey;
        item.strTag = stored.extras->strTag;
    }
    item.strSmallIcon = Icon_Key(stored.intIcon);
    item.blnChecked = stored.blnChecked;
    item.blnBold = stored.blnBold;
    return item;
}

QString ListView::Key(long lngIndex) const {
    const Stored_Item& item = Stored(lngIndex);
    return item.extras ? item.extras->strKey : QString();
}

QString ListView::Tag(long lngIndex) const {
    const Stored_Item& item = Stored(lngIndex);
    return item.extras ? item.extras->strTag : QString();
}

// The index is a cache: when keeping it up to date fails (no memory for a text or an
// entry) it is dropped, to be built again at its next use, and the change it followed
// goes on. So these never fail, and may run between a view's begin and end.
template <class Change>
void ListView::Update_Index(Change&& change) noexcept {
    if (!m_blnIndexed) return;
    try {
        change();
    } catch (...) {
        Drop_Index();
    }
}

// The index counts items per folded text rather than keeping a set, so two items with texts that
// fold alike need two removals before the text leaves it.
void ListView::Index_Add(const QString& strText) noexcept {
    Update_Index([&] { ++m_foldedTexts[Folded_Text(strText)]; });
}

void ListView::Index_Add(const Stored_Item& item) noexcept {
    Update_Index([&] { ++m_foldedTexts[Folded_Text(Text_Of(item))]; });
}

void ListView::Index_Remove(const Stored_Item& item) noexcept {
    Update_Index([&] {
        auto it = m_foldedTexts.find(Folded_Text(Text_Of(item)));
        // The entry goes once its count reaches 0.
        if (it != m_foldedTexts.end() && --it.value() <= 0) m_foldedTexts.erase(it);
    });
}

void ListView::Drop_Index() const noexcept {
    m_blnIndexed = false;
    // Replacing the hash gives up all its memory along with its entries.
    m_foldedTexts = QHash<QString, int>();
}

// Const so lookups can build it: the index is rebuilt from every item's text only when it was
// dropped or never built.
void ListView::Build_Index() const {
    if (m_blnIndexed) return;
    m_foldedTexts.clear();
    m_foldedTexts.reserve(static_cast<qsizetype>(m_items.size()));
    for (const Stored_Item& item : m_items) ++m_foldedTexts[Folded_Text(m_texts.Text(item.text))];
    m_blnIndexed = true;
}

// Appends at the position after the last item and returns that 1-based index.
long ListView::Add(const QString& strText, const QString& strKey, const QString& strSmallIcon) {
    return Insert(Count() + 1, strText, strKey, strSmallIcon);
}

long ListView::Insert(long lngIndex, const QString& strText, const QString& strKey, const QString& strSmallIcon) {
    // Index Count() + 1 is allowed and appends; a non-empty key already used raises 35602, and an
    // empty key is never checked.
    if (lngIndex < 1 || lngIndex > Count() + 1) throw Run_Time_Error(35600, QStringLiteral("Index out of bounds"));
    if (!strKey.isEmpty() && Find_Key(strKey) != 0)
        throw Run_Time_Error(35602, QStringLiteral("Key is not unique in collection"));
    Stored_Item item;
    // The text goes into the block before anything else is allocated for the item.
    item.text = m_texts.Add(strText);
    item.intIcon = Icon_Number(strSmallIcon);
    if (!strKey.isEmpty()) {
        item.extras = std::make_unique<Item_Extras>();
        item.extras->strKey = strKey;
    }
    // Room first: between the view's begin and end nothing may fail.
    Make_Room_For(1);
    const int row = static_cast<int>(lngIndex - 1);
    m_model->beginInsertRows({}, row, row);
    // Items from this row on move down one: former item 3 becomes item 4.
    m_items.insert(m_items.begin() + row, std::move(item));
    Index_Add(strText);
    m_model->endInsertRows();
    return lngIndex;
}

// All texts go through a batch, so the list gets them in one insertion and one view update.
void ListView::Add_Many(const QStringList& texts, const QString& strSmallIcon) {
    List_Batch batch(*this, strSmallIcon);
    batch.Reserve(texts.size());
    for (const QString& strText : texts) batch.Add(strText);
    batch.Append();
}

// Moves the caller's strings into records with their own text block, then joins them in one
// insertion; items is left empty.
void ListView::Add_Many(std::vector<List_Item>&& items) {
    Stored_Items stored;
    stored.reserve(items.size());
    Text_Store texts;
    for (List_Item& item : items) {
        Stored_Item s;
        s.text = texts.Add(item.strText);
        s.intIcon = Icon_Number(item.strSmallIcon);
        s.blnChecked = item.blnChecked;
        s.blnBold = item.blnBold;
        // Extras are made only for items that carry sub-items, a key or a tag.
        if (!item.subItems.isEmpty() || !item.strKey.isEmpty() || !item.strTag.isEmpty()) {
            s.extras = std::make_unique<Item_Extras>();
            s.extras->subItems = std::move(item.subItems);
            s.extras->strKey = std::move(item.strKey);
            s.extras->strTag = std::move(item.strTag);
        }
        stored.push_back(std::move(s));
    }
    items.clear();
    Append_Stored(std::move(stored), texts);
}

// Reserves room for lngMore further items, at least doubling the capacity; example: 100 items at
// capacity 100, plus one, reserves max(101, 200, 16) = 200.
void ListView::Make_Room_For(size_t lngMore) {
    // Grow geometrically: an import may append several batches, a load many items.
    const size_t lngNeeded = m_items.size() + lngMore;
    if (lngNeeded > m_items.capacity()) m_items.reserve(std::max({lngNeeded, 2 * m_items.capacity(), size_t{16}}));
}

// Empty input changes nothing and notifies no view.
void ListView::Append_Stored(Stored_Items&& items, Text_Store& texts) {
    if (items.empty()) return;
    // Every allocation before the view's begin: a failure there leaves list and view as
    // they were, and nothing between begin and end can fail.
    if (!m_items.empty()) {
        Make_Room_For(items.size());
        m_texts.Reserve(m_texts.Size() + texts.Size());
    }
    const int first = static_cast<int>(m_items.size());
    m_model->beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
    if (m_items.empty()) {
        m_items = std::move(items);
        m_texts = std::move(texts);
    } else {
        // The batch's bytes go after the list's, so each span is moved by the old block size: with
        // 500 bytes stored, a span at 0 now starts at 500.
        const quint32 lngShift = m_texts.Append(texts);
        for (Stored_Item& item : items) {
            item.text.lngStart += lngShift;
            m_items.push_back(std::move(item));
        }
    }
    // Only a built index is kept up to date; a dropped one is rebuilt from all items at its next
    // use.
    if (m_blnIndexed)
        for (size_t i = static_cast<size_t>(first); i < m_items.size(); ++i) Index_Add(m_items[i]);
    // The caller's vector and text block are left empty, so a batch can be filled again.
    items.clear();
    texts.Clear();
    m_model->endInsertRows();
}

// The text block is packed once the bytes left behind by replaced and removed texts are
// both this many at least and one byte in PACK_UNUSED_ONE_IN of the block: fewer cost
// less than the copy.
constexpr size_t PACK_LEAST_UNUSED_BYTES = 4096;
constexpr size_t PACK_UNUSED_ONE_IN = 2;

// Example: 10000 bytes with 5000 unused is packed; 20000 bytes with 6000 unused is not, since 6000
// × 2 is below 20000, nor is any block with under 4096 unused.
void ListView::Pack_Texts() noexcept {
    if (m_texts.Unused() < PACK_LEAST_UNUSED_BYTES || m_texts.Unused() * PACK_UNUSED_ONE_IN < m_texts.Size())
        return;
    Text_Store packed;
    // Packing only saves room: with no memory for the packed block the texts stay where they are.
    try {
        // Sized for the live bytes only, the bytes no item refers to any more are left out.
        packed.Reserve(m_texts.Size() - m_texts.Unused());
    } catch (...) {
        return;
    }
    // Each item's span is rewritten to its place in the new block, in item order.
    for (Stored_Item& item : m_items) item.text = packed.Add_Utf8(m_texts.Bytes(item.text));
    m_texts = std::move(packed);
}

// Removes one 1-based item; its text bytes become unused and may lead to a pack.
void ListView::Remove(long lngIndex) {
    Check_Index(lngIndex);
    const int row = static_cast<int>(lngIndex - 1);
    m_model->beginRemoveRows({}, row, row);
    // Read from the index before the text is released, while the item's text is still in place.
    Index_Remove(m_items[static_cast<size_t>(row)]);
    m_texts.Release(m_items[static_cast<size_t>(row)].text);
    m_items.erase(m_items.begin() + row);
    m_model->endRemoveRows();
    // Packing only moves bytes, not what they read as, so the view needs no update.
    Pack_Texts();
}

// Takes any number of 1-based indexes in any order; duplicates mark the same item twice and remove
// it once.
void ListView::Remove_Items(const std::vector<long>& indexes) {
    if (indexes.empty()) return;
    std::vector<char> drop(m_items.size(), 0);
    for (long i : indexes) {
        // Every index is checked before any change, so one bad index raises 35600 with the list as
        // it was.
        Check_Index(i);
        drop[static_cast<size_t>(i - 1)] = 1;
    }
    // The removed rows may be scattered, so the views are reset once instead of told of each row.
    m_model->beginResetModel();
    size_t lngKept = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (drop[i]) {
            Index_Remove(m_items[i]);
            m_texts.Release(m_items[i].text);
            continue;
        }
        // Kept items slide down over the removed ones in place, keeping their order.
        if (lngKept != i) m_items[lngKept] = std::move(m_items[i]);
        ++lngKept;
    }
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(lngKept), m_items.end());
    Pack_Texts();
    m_model->endResetModel();
}

// The text block keeps its memory for reuse; the index is dropped and rebuilt at the next lookup.
void ListView::Clear() {
    m_model->beginResetModel();
    m_items.clear();
    m_texts.Clear();
    m_foldedTexts.clear();
    m_blnIndexed = false;
    m_model->endResetModel();
}

// Announces only the item's first column, where its text shows.
void ListView::Set_Text(long lngIndex, const QString& strText) {
    Stored_Item& item = Stored(lngIndex);
    // The new text first: when there is no room for it the item keeps its old one.
    const Text_Store::Span text = m_texts.Add(strText);
    // The old text leaves the index before its bytes are released, while it can still be read.
    Index_Remove(item);
    m_texts.Release(item.text);
    item.text = text;
    Index_Add(strText);
    Pack_Texts();
    const QModelIndex index = m_model->index(static_cast<int>(lngIndex - 1), 0);
    emit m_model->dataChanged(index, index);
}

// Sub-items are 1-based: sub-item 1 is the second column; one never set reads as empty.
QString ListView::SubItem(long lngIndex, int lngSub) const {
    const Stored_Item& item = Stored(lngIndex);
    if (!item.extras) return QString();
    const QStringList& subItems = item.extras->subItems;
    return lngSub >= 1 && lngSub <= subItems.size() ? subItems[lngSub - 1] : QString();
}

void ListView::Set_SubItem(long lngIndex, int lngSub, const QString& strText) {
    Check_Index(lngIndex);
    if (lngSub < 1) throw Run_Time_Error(35600, QStringLiteral("Index out of bounds"));
    QStringList& subItems = Extras(lngIndex).subItems;
    while (subItems.size() < lngSub) subItems << QString();
    subItems[lngSub - 1] = strText;
    const int row = static_cast<int>(lngIndex - 1);
    // The whole row is announced, since the sub-item may sit in any column.
    emit m_model->dataChanged(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
}

// A linear search returning the first 1-based match, or 0 when no item has the key.
long ListView::Find_Key(const QString& strKey) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].extras && m_items[i].extras->strKey == strKey) return static_cast<long>(i + 1);
    return 0;
}

void ListView::Set_Tag(long lngIndex, const QString& strTag) {
    Check_Index(lngIndex);
    // An empty tag on an item without extras is left as is, so no extras are made just to hold
    // nothing.
    if (strTag.isEmpty() && !m_items[static_cast<size_t>(lngIndex - 1)].extras) return;
    Extras(lngIndex).strTag = strTag;
}

void ListView::Set_Checked(long lngIndex, bool blnChecked) {
    Stored(lngIndex).blnChecked = blnChecked;
    const QModelIndex index = m_model->index(static_cast<int>(lngIndex - 1), 0);
    emit m_model->dataChanged(index, index, {Qt::CheckStateRole});
}

void ListView::Set_Bold(long lngIndex, bool blnBold) {
    Stored(lngIndex).blnBold = blnBold;
    const int row = static_cast<int>(lngIndex - 1);
    // The font applies to every column, so the whole row is redrawn.
    emit m_model->dataChanged(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
}

void ListView::Set_Small_Icon(long lngIndex, const QString& strKey) {
    Check_Index(lngIndex);
    m_items[static_cast<size_t>(lngIndex - 1)].intIcon = Icon_Number(strKey);
    const QModelIndex index = m_model->index(static_cast<int>(lngIndex - 1), 0);
    emit m_model->dataChanged(index, index, {Qt::DecorationRole});
}

// Builds the index first if it is dropped; the text is folded the same way as the stored ones.
bool ListView::Contains_Text_Ignore_Case(const QString& strText) const {
    Build_Index();
    return m_foldedTexts.contains(Folded_Text(strText));
}

// The index turns away texts no item has in any case; only then are the stored bytes compared
// exactly, so the first item with exactly this text is returned.
long ListView::Find_Text(const QString& strText) const {
    if (!Contains_Text_Ignore_Case(strText)) return 0;
    const QByteArray utf8 = strText.toUtf8();
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_texts.Bytes(m_items[i].text) == utf8) return static_cast<long>(i + 1);
    return 0;
}

bool ListView::Selected(long lngIndex) const {
    Check_Index(lngIndex);
    // Reads the inner view's selection, so it follows whatever view the current mode built.
    return m_pItemView->selectionModel()->isRowSelected(static_cast<int>(lngIndex - 1), {});
}

void ListView::Set_Selected(long lngIndex, bool blnSelected) {
    Check_Index(lngIndex);
    QItemSelectionModel* sel = m_pItemView->selectionModel();
    const QModelIndex index = m_model->index(static_cast<int>(lngIndex - 1), 0);
    if (blnSelected) {
        // In single selection, selecting an item clears the others; either way it also becomes the
        // current item.
        const auto flags = (m_blnMultiSelect ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                           QItemSelectionModel::Rows;
        sel->setCurrentIndex(index, flags);
    } else {
        // Deselecting leaves the current item where it is.
        sel->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

// The current item wins while it is selected; otherwise the lowest selected row is returned, or 0
// when nothing is selected.
long ListView::Selected_Item() const {
    const QItemSelectionModel* sel = m_pItemView->selectionModel();
    const QModelIndex current = sel->currentIndex();
    if (current.isValid() && sel->isRowSelected(current.row(), {})) return current.row() + 1;
    const QModelIndexList rows = sel->selectedRows();
    if (rows.isEmpty()) return 0;
    int lngFirst = rows.first().row();
    for (const QModelIndex& index : rows) lngFirst = std::min(lngFirst, index.row());
    return lngFirst + 1;
}

std::vector<long> ListView::Selected_Items() const {
    std::vector<long> out;
    // Selection ranges can cover the same row more than once; sorting and removing repeats gives
    // each 1-based index once, in ascending order.
    for (const QItemSelectionRange& range : m_pItemView->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) out.push_back(row + 1);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void ListView::Set_Multi_Select(bool blnMulti) {
    m_blnMultiSelect = blnMulti;
    m_pItemView->setSelectionMode(blnMulti ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::Ensure_Visible(long lngIndex) {
    Check_Index(lngIndex);
    m_pItemView->scrollTo(m_model->index(static_cast<int>(lngIndex - 1), 0));
}

// A reset, since check flags and check states change for every row at once.
void ListView::Set_Checkboxes(bool blnCheckboxes) {
    m_model->beginResetModel();
    m_blnCheckboxes = blnCheckboxes;
    m_model->endResetModel();
}

void ListView::Set_Label_Edit(Label_Edit mode) {
    m_labelEdit = mode;
    m_pItemView->setEditTriggers(mode == lvwAutomatic ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                                      : QAbstractItemView::NoEditTriggers);
}

// An explicit edit opens even with no edit triggers set; BeforeLabelEdit can still cancel it in
// the delegate.
void ListView::Start_Label_Edit(long lngIndex) {
    Check_Index(lngIndex);
    const QModelIndex index = m_model->index(static_cast<int>(lngIndex - 1), 0);
    m_pItemView->setFocus();
    m_pItemView->edit(index);
}

void ListView::Set_View(View_Mode mode) {
    if (mode == m_view) return;
    m_view = mode;
    // The new view reads back every setting from the members.
    Build_View();
}

void ListView::Set_Hide_Column_Headers(bool blnHide) {
    // Kept for a later switch into report mode; only a tree view has headers to hide now.
    m_blnHideHeaders = blnHide;
    if (auto* tree = qobject_cast<QTreeView*>(m_pItemView)) tree->setHeaderHidden(blnHide);
}

void ListView::Set_Row_Padding(int lngPixels) {
    // Negative padding counts as 0; the relayout makes the view ask the delegate for row heights
    // again.
    m_lngRowPadding = std::max(0, lngPixels);
    m_pItemView->doItemsLayout();
}

void ListView::Set_Icon_Size(int lngPixels) {
    // Kept so a rebuilt view gets the same size.
    m_lngIconSize = lngPixels;
    m_pItemView->setIconSize(QSize(lngPixels, lngPixels));
}

QRect ListView::Item_Rect(long lngIndex) const {
    Check_Index(lngIndex);
    // The rectangle of the item's first column, in the coordinates of the view's viewport; an item
    // scrolled out of sight still gets one.
    return m_pItemView->visualRect(m_model->index(static_cast<int>(lngIndex - 1), 0));
}

// ---------------------------------------------------------------- batch

List_Batch::List_Batch(ListView& list, const QString& strSmallIcon)
    : m_list(list), m_intIcon(list.Icon_Number(strSmallIcon)) {}

// The icon key was turned into a number once in the constructor, so each added text costs no key
// lookup.
void List_Batch::Add(const QString& strText) {
    Stored_Item item;
    item.text = m_texts.Add(strText);
    item.intIcon = m_intIcon;
    m_items.push_back(std::move(item));
}

// Bytes go into the batch's block through Add_Utf8, with no round trip through QString.
void List_Batch::Add_Utf8(QByteArrayView utf8) {
    Stored_Item item;
    item.text = m_texts.Add_Utf8(utf8);
    item.intIcon = m_intIcon;
    m_items.push_back(std::move(item));
}

// Hands everything to the list in one insertion; the clears leave the batch empty for the next
// texts.
void List_Batch::Append() {
    m_list.Append_Stored(std::move(m_items), m_texts);
    m_items.clear();
    m_texts.Clear();
}

// Drops the collected items and texts without touching the list.
void List_Batch::Discard() {
    m_items.clear();
    m_texts.Clear();
}

// ---------------------------------------------------------------- text store

// The text block's first size, and how many times over it grows when full (so that
// filling it copies each byte about once).
constexpr size_t TEXT_BLOCK_LEAST_BYTES = 4096;
// Example: the block starts at 4096 bytes, then grows to 8192, 16384, and so on, or straight to
// the size needed when that is larger.
constexpr size_t TEXT_BLOCK_GROWTH = 2;

void Text_Store::Free::operator()(char* p) const { std::free(p); }

// The other store is left empty: no block and all counts 0.
Text_Store& Text_Store::operator=(Text_Store&& other) noexcept {
    m_pBytes = std::move(other.m_pBytes);
    m_lngSize = std::exchange(other.m_lngSize, 0);
    m_lngCapacity = std::exchange(other.m_lngCapacity, 0);
    m_lngUnused = std::exchange(other.m_lngUnused, 0);
    return *this;
}

// Returns where lngMore new bytes can be written, after the stored ones; it does not count them as
// stored.
char* Text_Store::Make_Room(size_t lngMore) {
    const size_t lngNeeded = m_lngSize + lngMore;
    // Spans hold 32-bit offsets and lengths, so the block may never pass the largest quint32;
    // error 7 is raised first.
    if (lngNeeded > std::numeric_limits<quint32>::max()) throw Run_Time_Error(7, QStringLiteral("Out of memory"));
    if (lngNeeded > m_lngCapacity) {
        const size_t lngCapacity = std::max({lngNeeded, TEXT_BLOCK_GROWTH * m_lngCapacity, TEXT_BLOCK_LEAST_BYTES});
        char* p = static_cast<char*>(std::realloc(m_pBytes.get(), lngCapacity));
        if (!p) throw Run_Time_Error(7, QStringLiteral("Out of memory"));  // the old block stays as it was
        (void)m_pBytes.release();
        m_pBytes.reset(p);
        m_lngCapacity = lngCapacity;
    }
    return m_pBytes.get() + m_lngSize;
}

Text_Store::Span Text_Store::Add(QStringView text) {
    // Entries are nearly always ASCII: those bytes go in as they are, anything else is encoded.
    const char16_t* p = text.utf16();
    // Scans only up to the first character at or above 0x80.
    const char16_t* const end = p + text.size();
    while (p != end && *p < 0x80) ++p;
    // Any such character sends the whole text through UTF-8 encoding.
    if (p != end) return Add_Utf8(text.toUtf8());
    char* out = Make_Room(static_cast<size_t>(text.size()));
    // Each char16_t below 0x80 narrows to the same single byte.
    std::copy(text.utf16(), end, out);  // each below 0x80: one byte
    // The span starts at the old size and covers one byte per character.
    Span span{static_cast<quint32>(m_lngSize), static_cast<quint32>(text.size())};
    m_lngSize += static_cast<size_t>(text.size());
    return span;
}

Text_Store::Span Text_Store::Add_Utf8(QByteArrayView utf8) {
    // Bytes that are not valid UTF-8 are kept as the text they read as, so that a text
    // read back and looked up again finds its item.
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x80) continue;
        // QString::fromUtf8 replaces bad sequences, so the re-encoded bytes are valid and this
        // second call stores them.
        if (!utf8.isValidUtf8()) return Add_Utf8(QString::fromUtf8(utf8).toUtf8());
        break;
    }
    char* out = Make_Room(static_cast<size_t>(utf8.size()));
    // For empty input nothing is copied, since the block may not exist yet.
    if (!utf8.isEmpty()) std::memcpy(out, utf8.data(), static_cast<size_t>(utf8.size()));
    Span span{static_cast<quint32>(m_lngSize), static_cast<quint32>(utf8.size())};
    m_lngSize += static_cast<size_t>(utf8.size());
    return span;
}

// The block and its capacity are kept, so refilling does not allocate again until it outgrows
// them.
void Text_Store::Clear() {
    m_lngSize = 0;
    m_lngUnused = 0;
}

// Copies all of the other block, unused bytes included, and counts those as unused here; the
// returned shift is the offset the other spans must add.
quint32 Text_Store::Append(const Text_Store& other) {
    const quint32 lngShift = static_cast<quint32>(m_lngSize);
    char* out = Make_Room(other.m_lngSize);
    if (other.m_lngSize) std::memcpy(out, other.m_pBytes.get(), other.m_lngSize);
    m_lngSize += other.m_lngSize;
    m_lngUnused += other.m_lngUnused;
    return lngShift;
}

}  // namespace platform
