// Resource numbers of idleveil.
#pragma once

// Numbers the program's resources are looked up by; the picture numbers have gaps, so no index
// arithmetic reaches them.
#define IDB_PICTURE_0 3004
#define IDB_PICTURE_1 3005
#define IDB_PICTURE_2 3006
#define IDB_PICTURE_3 3007
#define IDB_PICTURE_4 3020
#define IDB_PICTURE_5 3023
#define IDB_PICTURE_6 3027
#define IDB_PICTURE_7 137

#define IDD_SETTINGS 2003
#define IDC_SPEED 6004
#define IDS_SAVER_NAME 1
#define IDS_SETTINGS_FILE 1001
#define IDS_SETTINGS_SECTION 1007
