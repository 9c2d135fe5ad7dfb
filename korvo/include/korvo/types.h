// The types of the Korvo layer: the basic types of the core, handles and message parameters.
// Handles are plain numbers so that they fit in a message parameter and compare cheaply.
#pragma once

#include "core/base/types.h"

#include <cstdint>

using LHANDLE = ULONG;
using HAB = LHANDLE;      // anchor block: one per initialised thread
using HMQ = LHANDLE;      // message queue
using HWND = LHANDLE;     // window
using HMODULE = LHANDLE;  // resource module; NULLHANDLE is the program itself
using HSWITCH = LHANDLE;  // Window List entry

inline constexpr LHANDLE NULLHANDLE = 0;
inline constexpr HWND HWND_DESKTOP = 1;

// Message parameters and results carry either a pointer or up to two 16-bit words.
using MPARAM = void*;
using MRESULT = void*;

inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROMHWND(HWND hwnd) { return MPFROMLONG(hwnd); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MPARAM MPFROM2SHORT(USHORT low, USHORT high) { return MPFROMLONG(ULONG(low) | (ULONG(high) << 16)); }
inline constexpr MPARAM MPVOID = nullptr;

inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp)); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) >> 16); }
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline HWND HWNDFROMMP(MPARAM mp) { return LONGFROMMP(mp); }

inline MRESULT MRFROMLONG(ULONG l) { return MPFROMLONG(l); }
inline MRESULT MRFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline ULONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }

// A window procedure: every window, control or dialog, answers its messages through one.
using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
