/*
 * Answers the list messages for list boxes and combo boxes through one shared handler. The
 * registered procedure finds the widget by its handle, wraps it in a short-lived adapter and
 * passes both message and adapter to ListMessage. Texts, item handles and the selection live in
 * the widgets alone; the adapters hold just a reference. In the other direction, selection changes
 * and the opening of a combo box's list are reported through NotifyOwner.
 */
#include "controls.h"

#include "korvo/buffer_copy.h"
#include "text_conversion.h"
#include "korvo/controls.h"
#include "window_registry.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cstring>
#include <memory>

namespace korvo {
namespace {

// Item handles are stored in the items under this role, apart from the text, so they move and
// disappear with their item.
constexpr int kHandleRole = Qt::UserRole;

// The list messages are the same for a list box and a combo box; each widget answers them
// through this view of its items.
class ItemList {
public:
    virtual ~ItemList() = default;
    virtual int count() const = 0;
    // Indexes must be from 0 to count() - 1; the adapters do not check them, and the list box one
    // dereferences the item directly. insert also takes count(), which appends. ListMessage and
    // InsertItem keep to this.
    virtual QString text(int index) const = 0;
    virtual void insert(int index, const QString& text) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
    virtual ULONG handle(int index) const = 0;
    virtual void setHandle(int index, ULONG handle) = 0;
    virtual bool isSelected(int index) const = 0;
    virtual void select(int index, bool selected) = 0;
    virtual void deselectAll() = 0;
};

class ListBoxItems final : public ItemList {
public:
    explicit ListBoxItems(QListWidget& list) : list_(list) {}
    int count() const override { return list_.count(); }
    QString text(int index) const override { return list_.item(index)->text(); }
    void insert(int index, const QString& text) override { list_.insertItem(index, text); }
    // takeItem hands the item over to the caller, so it must be deleted here.
    void remove(int index) override { std::unique_ptr<QListWidgetItem> gone(list_.takeItem(index)); }
    void clear() override { list_.clear(); }
    // An item without a handle yields an empty variant, which converts to 0.
    ULONG handle(int index) const override { return list_.item(index)->data(kHandleRole).value<ULONG>(); }
    void setHandle(int index, ULONG handle) override { list_.item(index)->setData(kHandleRole, handle); }
    bool isSelected(int index) const override { return list_.item(index)->isSelected(); }
    void select(int index, bool selected) override
    {
        // In a single-selection list the row also becomes the current one, so the keyboard goes on
        // from it. With multiple selection the current row stays where it is.
        if (list_.selectionMode() == QAbstractItemView::SingleSelection && selected)
            list_.setCurrentRow(index);
        list_.item(index)->setSelected(selected);
    }
    void deselectAll() override { list_.clearSelection(); }

private:
    QListWidget& list_;
};

class ComboBoxItems final : public ItemList {
public:
    explicit ComboBoxItems(QComboBox& combo) : combo_(combo) {}
    int count() const override { return combo_.count(); }
    QString text(int index) const override { return combo_.itemText(index); }
    void insert(int index, const QString& text) override
    {
        // The toolkit selects the first item inserted into an empty combo box; a Korvo list
        // starts with nothing selected until the program selects an item.
        const bool noSelection = combo_.currentIndex() < 0;
        // Blocks currentIndexChanged for both the insertion and the reset, so the owner gets no
        // CBN_LBSELECT for them.
        const QSignalBlocker blocker(combo_);
        combo_.insertItem(index, text);
        if (noSelection)
            combo_.setCurrentIndex(-1);
    }
    void remove(int index) override
    {
        const QSignalBlocker blocker(combo_);
        // Read before the removal, after which the same index means another item. The toolkit
        // would select a neighbour in place of a removed current item; here the selection ends
        // instead.
        const bool wasSelected = combo_.currentIndex() == index;
        combo_.removeItem(index);
        if (wasSelected)
            combo_.setCurrentIndex(-1);
    }
    void clear() override
    {
        const QSignalBlocker blocker(combo_);
        combo_.clear();
    }
    ULONG handle(int index) const override { return combo_.itemData(index, kHandleRole).value<ULONG>(); }
    void setHandle(int index, ULONG handle) override { combo_.setItemData(index, handle, kHandleRole); }
    bool isSelected(int index) const override { return combo_.currentIndex() == index; }
    void select(int index, bool selected) override
    {
        // Deselecting an item that is not the current one changes nothing. Signals are not blocked
        // here, so a change of selection made by the program reaches the owner too.
        if (selected)
            combo_.setCurrentIndex(index);
        else if (combo_.currentIndex() == index)
            combo_.setCurrentIndex(-1);
    }
    void deselectAll() override { combo_.setCurrentIndex(-1); }

private:
    QComboBox& combo_;
};

// Where sorted insertion puts `text`: after every item that is not above it, so that equal texts
// keep the order they came in. Texts compare by their bytes in the code page, never by the host's
// locale, so the order is the same on every machine.
int SortedPosition(const ItemList& items, const char* text, bool ascending)
{
    int position = 0;
    for (const int n = items.count(); position < n; ++position) {
        // Inserting B in ascending order into A, B, B, D passes the items that compare below or
        // equal and stops at D, position 3. The list must already be in that order, since the scan
        // ends at the first item beyond the text.
        const int order = std::strcmp(EncodeToCodePage(items.text(position)).c_str(), text);
        if (ascending ? order > 0 : order < 0)
            break;
    }
    return position;
}

MRESULT InsertItem(ItemList& items, SHORT where, const char* text)
{
    if (text == nullptr)
        return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
    // Apart from the LIT_ codes, a position must lie between 0 and the count; the count itself
    // appends. The result is the index the item got.
    int index = where;
    if (where == LIT_END)
        index = items.count();
    else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
        index = SortedPosition(items, text, where == LIT_SORTASCENDING);
    else if (where < 0 || where > items.count())
        return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
    items.insert(index, DecodeFromCodePage(text));
    return MRFROMSHORT(static_cast<USHORT>(index));
}

MRESULT ListMessage(ItemList& items, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The low half of mp1 is read as a signed number, so negative codes survive the conversion.
    // Messages that carry no index ignore it.
    const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const bool valid = index >= 0 && index < items.count();
    switch (msg) {
    case LM_QUERYITEMCOUNT:
        return MRFROMSHORT(static_cast<USHORT>(items.count()));
    case LM_INSERTITEM:
        return InsertItem(items, index, static_cast<const char*>(PVOIDFROMMP(mp2)));
    case LM_DELETEITEM:
        if (valid)
            items.remove(index);
        // The number of items left, also when the index was invalid and nothing was removed.
        return MRFROMSHORT(static_cast<USHORT>(items.count()));
    case LM_DELETEALL:
        items.clear();
        return MRFROMLONG(TRUE);
    case LM_SELECTITEM:
        if (index == LIT_NONE && LONGFROMMP(mp2) == FALSE)
            items.deselectAll();
        else if (valid)
            items.select(index, LONGFROMMP(mp2) != FALSE);
        else
            return MRFROMLONG(FALSE);
        return MRFROMLONG(TRUE);
    case LM_QUERYSELECTION:
        // The search starts after the given item, or at the first for a negative index. With items
        // 1 and 4 selected, a negative index gives 1, then 1 gives 4, and 4 gives LIT_NONE.
        for (int i = index < 0 ? 0 : index + 1; i < items.count(); ++i) {
            if (items.isSelected(i))
                return MRFROMSHORT(static_cast<USHORT>(i));
        }
        return MRFROMSHORT(static_cast<USHORT>(LIT_NONE));
    case LM_SETITEMHANDLE:
        if (!valid)
            return MRFROMLONG(FALSE);
        items.setHandle(index, LONGFROMMP(mp2));
        return MRFROMLONG(TRUE);
    case LM_QUERYITEMHANDLE:
        // 0 stands for an invalid index as well as for an item without a handle.
        return MRFROMLONG(valid ? items.handle(index) : 0);
    case LM_QUERYITEMTEXT: {
        const auto cchMax = static_cast<SHORT>(SHORT2FROMMP(mp1));
        auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        // An invalid index is treated as an empty text, and the buffer is still passed on.
        const std::string text = valid ? EncodeToCodePage(items.text(index)) : std::string();
        return MRFROMLONG(CopyToBuffer(text, cchMax, buffer));
    }
    case LM_QUERYITEMTEXTLENGTH:
        // Counts bytes in the code page, not the characters of the QString.
        return MRFROMSHORT(valid ? static_cast<USHORT>(EncodeToCodePage(items.text(index)).size())
                                 : static_cast<USHORT>(LIT_ERROR));
    default:
        return nullptr;
    }
}

// The window procedure of a list control whose widget is a `Widget`, seen through `Items`.
template <typename Widget, typename Items>
MRESULT ItemListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Widget* widget = WidgetOf<Widget>(hwnd);
    if (widget == nullptr)
        return nullptr;
    Items items(*widget);
    return ListMessage(items, msg, mp1, mp2);
}

// A combo box that tells its owner when its list is about to show.
class NotifyingComboBox final : public QComboBox {
public:
    explicit NotifyingComboBox(QWidget* parent) : QComboBox(parent) {}
    void showPopup() override
    {
        NotifyOwner(HandleOfWidget(this), CBN_SHOWLIST);
        QComboBox::showPopup();
    }
};

}  // namespace

HWND CreateListBox(const DLGTITEM& item, HWND frame, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode((item.style & LS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                         : QAbstractItemView::SingleSelection);
    list->setFocusPolicy(FocusPolicyOf(item.style));
    const HWND hwnd = RegisterControl(item, frame, list, ItemListProc<QListWidget, ListBoxItems>);
    // Connected after registration because the lambda needs the handle. With the list as context,
    // the connection ends when the list is destroyed.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [hwnd] { NotifyOwner(hwnd, LN_SELECT); });
    return hwnd;
}

HWND CreateComboBox(const DLGTITEM& item, HWND frame, QWidget* parent)
{
    auto* combo = new NotifyingComboBox(parent);
    combo->setFocusPolicy(FocusPolicyOf(item.style));
    const HWND hwnd = RegisterControl(item, frame, combo, ItemListProc<QComboBox, ComboBoxItems>);
    // Also fires when the selection is cleared and the index becomes -1.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [hwnd] { NotifyOwner(hwnd, CBN_LBSELECT); });
    return hwnd;
}

}  // namespace korvo
