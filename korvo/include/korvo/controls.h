// The control classes a dialog template can name, their styles, their messages and the
// notification codes they send to their owner in WM_CONTROL.
#pragma once

#include "korvo/types.h"

// Window classes.
inline constexpr ULONG WC_FRAME = 1;
inline constexpr ULONG WC_STATIC = 2;
inline constexpr ULONG WC_BUTTON = 3;
inline constexpr ULONG WC_ENTRYFIELD = 4;
inline constexpr ULONG WC_LISTBOX = 5;
inline constexpr ULONG WC_COMBOBOX = 6;

// Styles every window has; the low word is the class's own.
inline constexpr ULONG WS_VISIBLE = 0x80000000;
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG WS_SAVEBITS = 0x04000000;
inline constexpr ULONG WS_GROUP = 0x00010000;   // starts a group that the arrow keys move within
inline constexpr ULONG WS_TABSTOP = 0x00020000; // reached with Tab and Shift+Tab

// Static texts.
inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_RIGHT = 0x0200;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_VCENTER = 0x0400;
inline constexpr ULONG DT_BOTTOM = 0x0800;
inline constexpr ULONG DT_WORDBREAK = 0x4000;

// Buttons.
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_CHECKBOX = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
inline constexpr ULONG BS_PRIMARYSTYLES = 0x000F;
inline constexpr ULONG BS_HELP = 0x0100;           // sends WM_HELP instead of WM_COMMAND
inline constexpr ULONG BS_NOPOINTERFOCUS = 0x0800; // a mouse click leaves the focus where it is
inline constexpr ULONG BS_DEFAULT = 0x0400;        // pressed by Enter

// Entry fields.
inline constexpr ULONG ES_LEFT = 0x0000;
inline constexpr ULONG ES_AUTOSCROLL = 0x0004;
inline constexpr ULONG ES_MARGIN = 0x0008;

// List boxes and combo boxes.
inline constexpr ULONG LS_MULTIPLESEL = 0x0001;
inline constexpr ULONG CBS_DROPDOWNLIST = 0x0004;

// List messages, understood by list boxes and combo boxes alike.
inline constexpr ULONG LM_QUERYITEMCOUNT = 0x0200;
inline constexpr ULONG LM_INSERTITEM = 0x0201;   // mp1 index or LIT_END / LIT_SORT*, mp2 text; answers the index
inline constexpr ULONG LM_DELETEITEM = 0x0202;
inline constexpr ULONG LM_DELETEALL = 0x0203;
inline constexpr ULONG LM_SELECTITEM = 0x0204;   // mp1 index (LIT_NONE: none), mp2 TRUE to select
inline constexpr ULONG LM_QUERYSELECTION = 0x0205; // mp1 LIT_FIRST or the last index found
inline constexpr ULONG LM_SETITEMHANDLE = 0x0206;
inline constexpr ULONG LM_QUERYITEMHANDLE = 0x0207;
inline constexpr ULONG LM_QUERYITEMTEXT = 0x0208; // mp1 MPFROM2SHORT(index, cchMax), mp2 buffer
inline constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0209;

inline constexpr SHORT LIT_END = -1;
inline constexpr SHORT LIT_SORTASCENDING = -2;
inline constexpr SHORT LIT_SORTDESCENDING = -3;
inline constexpr SHORT LIT_FIRST = -1;
inline constexpr SHORT LIT_NONE = -1;
inline constexpr SHORT LIT_MEMERROR = -2;
inline constexpr SHORT LIT_ERROR = -3;

// Button messages.
inline constexpr ULONG BM_CLICK = 0x0220;
inline constexpr ULONG BM_QUERYCHECK = 0x0221;
inline constexpr ULONG BM_SETCHECK = 0x0222;    // answers the previous state

// Entry field messages.
inline constexpr ULONG EM_SETTEXTLIMIT = 0x0240; // mp1 the most bytes the field holds
inline constexpr ULONG EM_QUERYTEXTLIMIT = 0x0241;

// Notification codes, the high word of WM_CONTROL's first parameter.
inline constexpr USHORT BN_CLICKED = 1;
inline constexpr USHORT LN_SELECT = 1;
inline constexpr USHORT CBN_LBSELECT = 1;  // the combo box's selection changed
inline constexpr USHORT CBN_SHOWLIST = 4;  // the combo box's list is about to show
inline constexpr USHORT EN_CHANGE = 4;
