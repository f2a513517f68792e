// picturecycle's resource and command numbers (shared by the resource script and the code).
#pragma once

#define IDS_APP_TITLE 103
#define IDC_PICTURECYCLE 109  // the class name string and the accelerator table
#define IDD_ABOUTBOX 103
#define IDI_PICTURECYCLE 107
#define IDI_SMALL 108
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDM_TRAY 200
#define IDM_HALF_TRANSPARENT 201
#define IDM_EFFECTS 203
#define IDM_RESTORE 205
#define IDM_FAST 206
#define IDM_NORMAL 207
#define IDM_SLOW 208
#define IDB_FIRST_PICTURE 129
#define IDB_MASK 134
#define IDB_FRAME 135
#define IDC_ABOUT_ICON 1000
