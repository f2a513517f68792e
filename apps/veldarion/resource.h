// Resource and control ids of the desktop keeper.
#pragma once

#define IDI_KEEPER 1
#define IDB_HEADER 101

// Controls: one "running" and one "keep" box per row (its index added: the programs' own rows, then
// their copies), then the rest.
#define IDC_RUNNING 2000
#define IDC_KEEP 2100
#define IDC_START_ALL 3001
#define IDC_END_ALL 3002
#define IDC_SAVER_SETTINGS 3003
#define IDC_SAVER_TRY 3004
#define IDC_SIGN_IN 3005
#define IDC_STATUS 3006
#define IDC_ABOUT 3007
#define IDC_EXIT 3008
#define IDC_SCROLL 3009
#define IDC_NOTICE 3010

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
#define IDS_STATUS_BAD_LINE 132
#define IDS_STATUS_MISSING_ONE 133
#define IDS_STATUS_STOPPED 134
#define IDS_STATUS_STOPPED_ONE 135
#define IDS_NOTICE_SETTINGS 136
// A row's state in words.
#define IDS_STATE_STARTING 140
#define IDS_STATE_RESTORING 141
#define IDS_STATE_RUNNING 142
#define IDS_STATE_IN_TRAY 143
#define IDS_STATE_ON_TOP 144
#define IDS_STATE_HALF 145
#define IDS_STATE_MISSING 146
#define IDS_STATE_STOPPED 147
#define IDS_STATE_RESTARTING 148
#define IDS_STATE_NOT_RUNNING 149
#define IDS_STATE_NOT_RUNNING_KEPT 150
#define IDS_HEADING_PROGRAM 160
#define IDS_HEADING_STATE 161
#define IDS_TIP_RUNNING 162
#define IDS_TIP_KEEP 163
#define IDS_TIP_SIGN_IN 164
#define IDS_ABOUT_BUTTON 170
#define IDS_ABOUT_MENU 171
#define IDS_ABOUT_TITLE 172
#define IDS_ABOUT_SETTINGS 173
#define IDS_ABOUT_FOLDER 174
#define IDS_EXIT_BUTTON 175
// Program names and descriptions: the program's index added.
#define IDS_NAME 200
#define IDS_DESCRIPTION 300
