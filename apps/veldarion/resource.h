// Resource and control ids of the desktop keeper.
#pragma once

#define IDI_KEEPER 1
#define IDB_HEADER 101

// Controls: one "running" and one "keep" box per program (its index added), then the rest.
#define IDC_RUNNING 2000
#define IDC_KEEP 2100
#define IDC_START_ALL 3001
#define IDC_END_ALL 3002
#define IDC_SAVER_SETTINGS 3003
#define IDC_SAVER_TRY 3004
#define IDC_SIGN_IN 3005
#define IDC_STATUS 3006

// Menu commands (the window's and the notification-area icon's menu).
#define IDM_OPEN 9000
#define IDM_EXIT 9001

// Strings.
#define IDS_TITLE 100
#define IDS_SUBTITLE 101
#define IDS_RUNNING 102
#define IDS_KEEP 103
#define IDS_START_ALL 104
#define IDS_END_ALL 105
#define IDS_SAVER_SETTINGS 106
#define IDS_SAVER_TRY 107
#define IDS_SIGN_IN 108
#define IDS_OPEN 109
#define IDS_EXIT 110
#define IDS_STATUS_WATCHING 120
#define IDS_STATUS_FIRST_RUN 121
#define IDS_STATUS_EMPTY 122
#define IDS_STATUS_NOT_TEXT 123
#define IDS_STATUS_BAD_LINES 124
#define IDS_STATUS_MISSING 125
#define IDS_STATUS_FOLDER 126
#define IDS_STATUS_UNREADABLE 127
#define IDS_STATUS_READ_ONLY 128
#define IDS_STATUS_SAVE_FAILED 129
#define IDS_STATUS_NO_FILE 130
#define IDS_STATUS_REGISTRY 131
// Program names and descriptions: the program's index added.
#define IDS_NAME 200
#define IDS_DESCRIPTION 300
