#pragma once
// Resource ids of quillet.dll: the preferences dialog and the controls its code addresses.

#define IDD_PREFERENCES 100

#define IDC_REMOVE 40000
#define IDC_MOVE_DOWN 40001
#define IDC_BROWSE 40002
#define IDC_NEW 40003
#define IDC_LABEL 40004
#define IDC_PATH 40005
#define IDC_SERVICE_LIST 40006
#define IDC_MINIMIZE_WINDOW 40007
#define IDC_WAIT_PROCESS 40008
#define IDC_THREAD_COUNT 40009
#define IDC_THREAD_COUNT_SPIN 40010
#define IDC_RELOAD_INFO 40011
#define IDC_GROUPING_PATTERN 40012
#define IDC_FILTER 40013
#define IDC_MOVE_UP 40014
