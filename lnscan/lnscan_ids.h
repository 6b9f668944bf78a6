// Resource ids of LNSCAN.
#pragma once

#define IDD_SCANNER 100

#define IDC_DEVICES 101
#define IDC_FIND 102
#define IDC_RESOLUTION 103
#define IDC_LEFT 104
#define IDC_TOP 105
#define IDC_WIDTH 106
#define IDC_HEIGHT 107
#define IDC_LINEART 108
#define IDC_GREY 109
#define IDC_DITHERED 110
#define IDC_PROGRESS 111
#define IDC_STATUS 112
#define IDC_SCAN 113
#define IDC_SEND 114
#define IDC_CLOSE 115
