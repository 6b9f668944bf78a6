/* Ids of the resource fixture, shared with the test. */
#ifndef FIXTURE_IDS_H
#define FIXTURE_IDS_H
#define IDM_OPEN 102
#define IDM_QUIT 110
#define IDD_SETUP 3
#define IDC_PORT 140
#define IDS_TITLE 300
#define IDS_QUOTE 301
#ifndef RC_INVOKED
inline const char* FixtureName() { return "RCTEST"; }
#endif
#endif
