#pragma once

#include "platform/ui/Afx.h"

// Message maps: tables from a message or command id to a member function, each chained to the
// base class's table, as the class library has them.

class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();

enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,   // void ()           commands, WM_PAINT
    AfxSig_vwl,  // void (UINT, LPARAM) WM_SYSCOMMAND
    AfxSig_hv,   // HCURSOR ()        WM_QUERYDRAGICON
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nID;
    AfxSig nSig;
    AFX_PMSG pfn;  // null for the virtual handlers of AfxSig_vwl and AfxSig_hv
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the handler of a command id, searching this class's map and then its bases'. False
    // when no map has an entry for it.
    virtual bool OnCmdMsg(UINT nID);
    // The entry for a message (and id, for commands), or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nID) const;

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                                 \
    { 0, 0, AfxSig_end, nullptr }                                                         \
    }                                                                                     \
    ;                                                                                     \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &messageMap;                                                                   \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(id), AfxSig_vv, static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)
// The system-command and drag-icon handlers are CWnd's virtual functions: their entry says that
// the class handles the message, and the call goes to the override. The member's signature is
// still checked here. (A cast of the member pointer itself to AFX_PMSG would change its type.)
#define ON_WM_SYSCOMMAND()         \
    {WM_SYSCOMMAND, 0, AfxSig_vwl, \
     ((void)static_cast<void (CWnd::*)(UINT, LPARAM)>(&ThisClass::OnSysCommand), nullptr)},
#define ON_WM_PAINT()        \
    {WM_PAINT, 0, AfxSig_vv, \
     static_cast<AFX_PMSG>(static_cast<void (CWnd::*)()>(&ThisClass::OnPaint))},
#define ON_WM_QUERYDRAGICON()        \
    {WM_QUERYDRAGICON, 0, AfxSig_hv, \
     ((void)static_cast<HCURSOR (CWnd::*)()>(&ThisClass::OnQueryDragIcon), nullptr)},
