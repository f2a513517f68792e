// The alarm dialog: two two-digit edits for the hour and the minute, "set" and "clear".
#include "clock_frame.h"

#include <string>

namespace {
const int EDIT_TEXT_CHARS = 32;

// What a running dialog keeps beside its AlarmDialog: the text each edit held when it last stood, given
// back to the edit when a change would leave a negative number in it.
struct DialogRun {
    AlarmDialog* dialog;
    std::wstring held[2];  // the hour's, the minute's
};

std::wstring text_of(HWND edit) {
    wchar_t text[EDIT_TEXT_CHARS] = L"";
    GetWindowTextW(edit, text, EDIT_TEXT_CHARS);
    return text;
}

// The edit's text replaced, with the caret after it, scrolled into view.
void set_text_caret_after(HWND edit, const std::wstring& text) {
    SetWindowTextW(edit, text.c_str());
    const WPARAM end = text.size();
    SendMessageW(edit, EM_SETSEL, end, end);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

INT_PTR AlarmDialog::Run(HINSTANCE instance, HWND owner) {
    DialogRun run = {this, {}};
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CLOCK_ALARM), owner, DialogProc,
                           reinterpret_cast<LPARAM>(&run));
}

INT_PTR CALLBACK AlarmDialog::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<DialogRun*>(lparam);
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        if (!run) return TRUE;
        const INT_PTR focus = run->dialog->OnInitDialog(dialog);
        run->held[0] = text_of(run->dialog->hourEdit);
        run->held[1] = text_of(run->dialog->minuteEdit);
        return focus;
    }
    auto* run = reinterpret_cast<DialogRun*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!run) return FALSE;
    AlarmDialog* self = run->dialog;
    switch (message) {
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND: {
        const int id = LOWORD(wparam), code = HIWORD(wparam);
        if (code == EN_CHANGE && (id == IDC_ALARM_HOUR || id == IDC_ALARM_MINUTE)) {
            HWND edit = reinterpret_cast<HWND>(lparam);
            std::wstring& held = run->held[id == IDC_ALARM_HOUR ? 0 : 1];
            const int maximum = id == IDC_ALARM_HOUR ? ALARM_MAX_HOUR : ALARM_MAX_MINUTE;
            // A pasted "-1" would arm an alarm for a minute that never comes: the edit keeps its text.
            if (alarm_edit_verdict(text_of(edit).c_str(), maximum) == EditVerdict::PutBack)
                set_text_caret_after(edit, held);
            else
                self->OnEditChange(edit, maximum);
            held = text_of(edit);  // what stands now (a text put back or cut changed it again)
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            self->ReadEdits();
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR AlarmDialog::OnInitDialog(HWND dialog) {
    // Centred over a visible owner, else over the work area, then kept inside the work area (the left
    // and top edges win).
    RECT work, over, own;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    over = work;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
    GetWindowRect(dialog, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    int x = over.left + (over.right - over.left - w) / 2, y = over.top + (over.bottom - over.top - h) / 2;
    if (x + w > work.right) x = work.right - w;
    if (y + h > work.bottom) y = work.bottom - h;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Shared icons: the system keeps one copy, so opening the dialog again and again costs nothing.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    HANDLE big = LoadImageW(instance, MAKEINTRESOURCEW(IDI_CLOCK), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                            GetSystemMetrics(SM_CYICON), LR_SHARED);
    HANDLE small = LoadImageW(instance, MAKEINTRESOURCEW(IDI_CLOCK), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                              GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

    // The colon label lies under the two edits: it must not paint over them.
    HWND label = GetDlgItem(dialog, IDC_ALARM_LABEL);
    SetWindowLongW(label, GWL_STYLE, GetWindowLongW(label, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(label, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    hourEdit = GetDlgItem(dialog, IDC_ALARM_HOUR);
    minuteEdit = GetDlgItem(dialog, IDC_ALARM_MINUTE);
    SendMessageW(hourEdit, EM_LIMITTEXT, 2, 0);
    SendMessageW(minuteEdit, EM_LIMITTEXT, 2, 0);
    SetWindowTextW(hourEdit, alarm_hour_text(hour).c_str());
    SetWindowTextW(minuteEdit, alarm_minute_text(minute).c_str());
    return TRUE;
}

void AlarmDialog::OnEditChange(HWND edit, int maximum) {
    const std::wstring text = text_of(edit);
    if (alarm_edit_verdict(text.c_str(), maximum) == EditVerdict::CutToFirst)
        set_text_caret_after(edit, text.substr(0, 1));
}

void AlarmDialog::ReadEdits() {
    hour = alarm_text_value(text_of(hourEdit).c_str());
    minute = alarm_text_value(text_of(minuteEdit).c_str());
}
