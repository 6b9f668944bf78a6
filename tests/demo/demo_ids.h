// Command and control ids of the demo program.
#pragma once

#define IDM_CONTROLS 101
#define IDM_MESSAGE 102
#define IDM_EXIT 103
#define IDM_COPY 201
#define IDM_PASTE 202
#define IDM_BIGSTEPS 301
#define IDM_ABOUT 401

#define IDD_CONTROLS 10
#define IDD_ABOUT 11

#define IDC_NAME 110
#define IDC_FRUIT 111
#define IDC_SMALL 112
#define IDC_MEDIUM 113
#define IDC_LARGE 114
#define IDC_PEELED 115
#define IDC_AMOUNT 116
#define IDC_AMOUNTTEXT 117
#define IDC_SWATCH 118
#define IDC_BEEP 119
#define IDC_FILES 120
#define IDC_DIR 121

#define IDS_TITLE 1
#define IDS_ASK 2
