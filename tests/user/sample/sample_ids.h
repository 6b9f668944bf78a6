#pragma once
#define IDM_NEW 101
#define IDM_OPEN 102
#define IDM_EXIT 103
#define IDM_GRID 201
#define IDM_RULER 202
#define IDM_SIZE1 203
#define IDM_SIZE2 204
#define IDM_HELP 301
#define IDM_NOITEM 401     // an accelerator's command that no menu item has
#define IDM_SYSMIN 0xF020  // an accelerator for the system menu's Minimize
#define IDS_TITLE 1
