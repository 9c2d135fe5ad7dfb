/*
 * Keeps help instances in one process-wide map and answers the help requests of dialogs from them.
 * Creating an instance reads its library and resolves its help table; associating it with a window
 * adds that window's handle to the instance. A request finds the instance by the dialog's handle,
 * picks a panel by the dialog's id and the focused control's id, turns the panel into HTML and
 * shows it in a window the instance reuses. An instance is kept even without a library or a table:
 * requests then end in a message box or show nothing.
 */
#include "korvo/help.h"

#include "anchor_block.h"
#include "text_conversion.h"
#include "korvo/help_library.h"
#include "help_manager.h"
#include "korvo/windows.h"
#include "korvo/resource_lookup.h"
#include "window_registry.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvo {
namespace {

struct HelpInstance {
    std::optional<std::vector<HelpPanel>> library;  // none when the library could not be read
    std::string libraryName;
    QString title;
    bool showPanelIds = false;
    // Not owned: it points into the caller's memory or the program's resources, and is read again
    // on each request. Null when no table was found.
    const HELPTABLE* table = nullptr;
    // Subtables are looked up in this module at each request, not when the instance is created.
    HMODULE tableModule = NULLHANDLE;
    std::vector<HWND> associated;
    // Becomes null by itself when the owning dialog is destroyed and takes the window with it, so
    // the next request makes a new one.
    QPointer<QDialog> window;  // made on the first request, as a child of the dialog asking
};

struct HelpManager {
    // Map nodes do not move, so a pointer from InstanceFor stays valid while other instances are
    // added; erasing its own instance ends it.
    std::map<HWND, HelpInstance> instances;
    // Instances have handles of their own, apart from the windows'.
    HWND nextHandle = 0x40000001;
};

HelpManager& Manager()
{
    static HelpManager manager;
    return manager;
}

const HELPTABLE* FindHelpTable(PHELPTABLE table, HMODULE module)
{
    const auto address = reinterpret_cast<std::uintptr_t>(table);
    // The argument is either a pointer or a resource id marked by 0xFFFF above its low 16 bits:
    // 0xFFFF0064 asks for table 0x64. Other values, null included, are returned as they are.
    if ((address >> 16) != 0xFFFF)
        return table;
    const HelpTableResource* row = FindProgramResource(&ResourceModule::helpTables, module, address & 0xFFFF);
    return row != nullptr ? row->entries : nullptr;
}

const HELPSUBITEM* FindSubtable(USHORT id, HMODULE module)
{
    const HelpSubtableResource* row = FindProgramResource(&ResourceModule::helpSubtables, module, id);
    return row != nullptr ? row->items : nullptr;
}

// The panel for `control` of dialog `dialogId`: the subtable's, or the dialog's extended help.
std::optional<USHORT> PanelFor(const HelpInstance& instance, USHORT dialogId, std::optional<USHORT> control)
{
    if (instance.table == nullptr)
        return std::nullopt;
    // Both tables end at an entry whose id is 0. The first row for the dialog decides; later rows
    // with the same id are not reached.
    for (const HELPTABLE* entry = instance.table; entry->idAppWindow != 0; ++entry) {
        if (entry->idAppWindow != dialogId)
            continue;
        const HELPSUBITEM* items = FindSubtable(entry->idSubtable, instance.tableModule);
        // Without a control or a subtable the loop does not run, and the row's extended panel is
        // the answer, as it is for a control that is not listed.
        for (const HELPSUBITEM* item = items; control && item != nullptr && item->idControl != 0; ++item) {
            if (item->idControl == *control)
                return item->idPanel;
        }
        return entry->idExtPanel;
    }
    return std::nullopt;
}

QString PanelHtml(const HelpPanel& panel)
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(QString::fromStdString(panel.title).toHtmlEscaped());
    bool inList = false;
    for (const HelpBlock& block : panel.blocks) {
        const QString text = QString::fromStdString(block.text).toHtmlEscaped();
        const bool item = block.kind == HelpBlock::Kind::ListItem;
        // A list opens and closes only where the kind of block changes: paragraph, item, item,
        // sample gives one ul around both items, closed before the pre.
        if (item != inList)
            html += item ? QStringLiteral("<ul>") : QStringLiteral("</ul>");
        inList = item;
        switch (block.kind) {
        case HelpBlock::Kind::Heading: html += QStringLiteral("<h3>%1</h3>").arg(text); break;
        case HelpBlock::Kind::ListItem: html += QStringLiteral("<li>%1</li>").arg(text); break;
        case HelpBlock::Kind::Sample: html += QStringLiteral("<pre>%1</pre>").arg(text); break;
        case HelpBlock::Kind::Paragraph: html += QStringLiteral("<p>%1</p>").arg(text); break;
        }
    }
    // A panel that ends with a list item still has its list open.
    return inList ? html + QStringLiteral("</ul>") : html;
}

// Where the help window's frame goes: beside the dialog's frame, to its right or else to its left,
// when the screen's available area has room there for most of it, so that the two can be read
// together; else as near the dialog as the area allows. Always wholly inside the area.
QRect HelpFramePlace(const QRect& dialog, QSize wanted, const QRect& area)
{
    constexpr int kGap = 16;
    // Bounding the size by the area also keeps the bounds of the std::clamp calls below in order.
    const QSize size = wanted.boundedTo(area.size());
    const int top = std::clamp(dialog.top(), area.top(), area.bottom() + 1 - size.height());
    // A side with room for most of the window takes it a little narrower.
    const int narrowest = size.width() * 3 / 5;
    // With a dialog from 100 to 499 and a wanted width of 560, narrowest is 336. An area ending at
    // 899 leaves 384 on the right, so the window spans 516 to 899. One ending at 799 leaves 284
    // there, too little, and if it starts at 0 only 84 on the left; the window then overlaps the
    // dialog from 240 on.
    const int roomRight = area.right() - dialog.right() - kGap;
    const int roomLeft = dialog.left() - kGap - area.left();
    if (roomRight >= narrowest)
        return QRect(QPoint(dialog.right() + 1 + kGap, top), QSize(std::min(roomRight, size.width()), size.height()));
    if (roomLeft >= narrowest) {
        const int width = std::min(roomLeft, size.width());
        return QRect(QPoint(dialog.left() - kGap - width, top), QSize(width, size.height()));
    }
    const int left = std::clamp(dialog.right() + 1 + kGap, area.left(), area.right() + 1 - size.width());
    return QRect(QPoint(left, top), size);
}

// Places the help window by HelpFramePlace. Its decorations are not known before it is shown; the
// dialog's, drawn by the same window manager, stand in for them.
void PlaceBesideOwner(QWidget& window, const QWidget& owner)
{
    const QSize decorations = owner.frameGeometry().size() - owner.size();
    const QRect area = owner.screen()->availableGeometry();
    // The place is worked out for the whole frame, so the decorations are added to the contents'
    // size here and taken off again for resize, which counts contents only. move takes the frame's
    // corner.
    const QRect frame = HelpFramePlace(owner.frameGeometry(), QSize(560, 460) + decorations, area);
    window.resize(frame.size() - decorations);
    window.move(frame.topLeft());
}

QDialog& HelpWindow(HelpInstance& instance, QWidget* owner)
{
    // The owner matters only when a window is made. A request from another dialog reuses the
    // existing window, which stays a child of the first.
    if (instance.window.isNull()) {
        // A child of the dialog that asked, so that its modality does not block the help window.
        auto* window = new QDialog(owner, Qt::Window);
        window->setObjectName(QStringLiteral("korvoHelpWindow"));
        // Closing only hides the window, so the next request can show it again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("korvoHelpPanel"));
        browser->setOpenLinks(false);
        browser->setAccessibleName(QObject::tr("Help text"));
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(browser);
        PlaceBesideOwner(*window, *owner);
        instance.window = window;
    }
    return *instance.window;
}

void ShowPanel(HelpInstance& instance, USHORT panelId, QWidget* owner)
{
    const HelpPanel* panel = nullptr;
    // The library must be present; ShowHelpFor checks that first. The search does not stop at a
    // match, so the last of several panels with the same id is shown.
    for (const HelpPanel& candidate : *instance.library) {
        if (candidate.id == panelId)
            panel = &candidate;
    }
    QDialog& window = HelpWindow(instance, owner);
    // Finds the browser by the object name HelpWindow gave it; the two strings must stay equal.
    auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("korvoHelpPanel"));
    browser->setProperty("korvoPanelId", panelId);
    browser->setHtml(panel != nullptr ? PanelHtml(*panel)
                                      : QStringLiteral("<p>%1</p>").arg(QObject::tr("The help library has no panel %1.").arg(panelId)));
    window.setWindowTitle(instance.showPanelIds ? QStringLiteral("%1 (%2)").arg(instance.title).arg(panelId) : instance.title);
    // The window may already be open behind others, where show alone would not bring it forward.
    window.show();
    window.raise();
    window.activateWindow();
}

void SayHelpIsNotAvailable(const HelpInstance& instance, QWidget* owner)
{
    QMessageBox box(QMessageBox::Information, instance.title,
                    QObject::tr("Help is not available: the help library %1 could not be read.")
                        .arg(QString::fromStdString(instance.libraryName)),
                    QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

HelpInstance* InstanceFor(HWND hwnd)
{
    // Instances are visited by ascending handle, so a window associated with two of them gets the
    // one created first.
    for (auto& [handle, instance] : Manager().instances) {
        for (HWND associated : instance.associated) {
            if (associated == hwnd)
                return &instance;
        }
    }
    return nullptr;
}

}  // namespace

void ShowHelpFor(HWND hwndDlg)
{
    HelpInstance* instance = InstanceFor(hwndDlg);
    const Window* dialog = FindWindow(hwndDlg);
    if (instance == nullptr || dialog == nullptr)
        return;
    std::optional<USHORT> control;
    const Window* focus = FindWindow(WinQueryFocus(HWND_DESKTOP));
    if (focus != nullptr && focus->parent == hwndDlg)
        control = focus->id;
    // This must come before ShowPanel, which dereferences the library. The message appears even if
    // the table names no panel for the dialog.
    if (!instance->library) {
        SayHelpIsNotAvailable(*instance, dialog->widget);
        return;
    }
    if (const std::optional<USHORT> panel = PanelFor(*instance, dialog->id, control))
        ShowPanel(*instance, *panel, dialog->widget);
}

}  // namespace korvo

HWND WinCreateHelpInstance(HAB, HELPINIT* phinit)
{
    if (phinit == nullptr || phinit->cb != sizeof(HELPINIT) || !korvo::Initialised())
        return NULLHANDLE;
    korvo::HelpInstance instance;
    // A std::string cannot be built from a null pointer, so a missing name becomes an empty one.
    instance.libraryName = phinit->pszHelpLibraryName != nullptr ? phinit->pszHelpLibraryName : "";
    instance.library = korvo::ReadHelpLibrary(instance.libraryName);
    instance.title = korvo::DecodeFromCodePage(phinit->pszHelpWindowTitle);
    instance.showPanelIds = phinit->fShowPanelId != 0;
    instance.table = korvo::FindHelpTable(phinit->phtHelpTable, phinit->hmodHelpTableModule);
    instance.tableModule = phinit->hmodHelpTableModule;
    // A missing library or table is reported only here; the caller still gets a usable handle.
    // When both are missing, the library's code is the one reported.
    phinit->ulReturnCode = !instance.library ? HMERR_LOAD_HELP_LIBRARY
                           : instance.table == nullptr ? HMERR_NO_HELP_TABLE
                                                       : HMERR_NO_ERROR;
    korvo::HelpManager& manager = korvo::Manager();
    const HWND handle = manager.nextHandle++;
    // The return code is worked out before this, since the move empties the local instance.
    manager.instances.emplace(handle, std::move(instance));
    return handle;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp)
{
    auto& instances = korvo::Manager().instances;
    auto it = instances.find(hwndHelpInstance);
    if (it == instances.end() || korvo::FindWindow(hwndApp) == nullptr)
        return FALSE;
    it->second.associated.push_back(hwndApp);
    return TRUE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance)
{
    auto& instances = korvo::Manager().instances;
    auto it = instances.find(hwndHelpInstance);
    if (it == instances.end())
        return FALSE;
    if (QDialog* window = it->second.window.data()) {
        // Hiding takes effect at once, while the deletion waits for the event loop, so a handler
        // of the window that is still running can finish.
        window->hide();
        window->deleteLater();
    }
    instances.erase(it);
    return TRUE;
}
