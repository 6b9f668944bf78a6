/* Limnar's resource ids: menu commands, dialog templates and their
   controls, strings. Shared by the resource script and the program, so it
   holds #defines only (the resource compiler reads it too). */
#ifndef LIMNAR_IDS_H
#define LIMNAR_IDS_H

/* The columns are kept by hand. */
/* clang-format off */

/* --- Menu commands and accelerators ------------------------------------ */

/* File */
#define IDM_CLEAR         101
#define IDM_OPEN          102
#define IDM_SAVE          103
#define IDM_SAVEAS        104
#define IDM_PRINT         105
#define IDM_SHOWSCREEN    106
#define IDM_NEW           107
#define IDM_SCAN          108
#define IDM_OPENCMDLINE   109   /* posted at start; no menu item */
#define IDM_EXIT          110
#define IDM_PAGESETUP     111
#define IDM_PRINTERSETUP  112
#define IDM_OPENDROPPED   113   /* a file dropped on the window; no menu item */

/* Edit */
#define IDM_ACCEPT        900
#define IDM_UNDO          201
#define IDM_CUT           202
#define IDM_COPY          203
#define IDM_PASTE         204
#define IDM_COPYTO        205
#define IDM_PASTEFROM     206

/* Display */
#define IDM_ZOOMIN        701
#define IDM_ZOOMOUT       702
#define IDM_TOOLS         801
#define IDM_PALETTE       802
#define IDM_DISPLAYALL    803
#define IDM_DISPLAYNONE   804
#define IDM_MOUSEPOS      707

/* Font: one item per face, from IDM_FONTFIRST up */
#define IDM_FONTFIRST     3000

/* Style */
#define IDM_NORMAL        401
#define IDM_BOLD          402
#define IDM_ITALIC        403
#define IDM_UNDERLINE     404
#define IDM_OUTLINE       405
#define IDM_SHADOW        406

/* Size: 39 heights, IDM_SIZEFIRST + i for entry i of the height table */
#define IDM_SIZEFIRST     501
#define IDM_SIZELAST      539

/* Pick */
#define IDM_FLIPHORZ      601
#define IDM_FLIPVERT      602
#define IDM_INVERSE       603
#define IDM_SHRINKGROW    604
#define IDM_TILT          605
#define IDM_PICKCLEAR     606

/* Options */
#define IDM_BRUSHSHAPES   703
#define IDM_EDITPATTERNS  704
#define IDM_GETPATTERNS   705
#define IDM_SAVEPATTERNS  706

/* Help */
#define IDM_HELP          1000
#define IDM_HELPINDEX     1001
#define IDM_ABOUT         200

/* --- Dialog templates (numbered) ---------------------------------------- */

#define IDD_ABOUT         1
#define IDD_NEWPICTURE    2
#define IDD_FILEOPEN      3
#define IDD_FILESAVE      4
#define IDD_FILEINFO      5
#define IDD_MOUSEPOS      6
#define IDD_BRUSHSHAPES   7
#define IDD_EDITPATTERNS  8
#define IDD_GETPATTERNS   10
#define IDD_SAVEPATTERNS  11
#define IDD_PRINTCANCEL   12
#define IDD_PRINT         13
#define IDD_MARGINWARNING 14
#define IDD_HELPTOPIC     15
#define IDD_HELPINDEX     16
#define IDD_PAGESETUP     17
#define IDD_PRINTERSETUP  18
#define IDD_CONVERT       30    /* "Convert to black and white?" */
#define IDD_TIFFPAGE      31    /* which page of a TIFF file */

/* --- Dialog controls ----------------------------------------------------- */

#define IDC_STATIC        (-1)  /* labels nobody addresses */
#define IDC_HELP          10    /* the "&Help" button of every dialog */

/* New picture (2) */
#define IDC_NEWWIDTH      100
#define IDC_NEWHEIGHT     101
#define IDC_UNITCM        102   /* also Page Setup */
#define IDC_UNITINCH      103
#define IDC_UNITPELS      104
#define IDC_DEFAULT       122   /* "&Default": New picture, Edit Patterns, Page Setup */

/* File dialogs (3, 4, 10, 11) and the information box (5) */
#define IDC_INFOWIDTH     100
#define IDC_INFOHEIGHT    101
#define IDC_INFOCOLORS    109
#define IDC_INFOPLANES    110
#define IDC_FILELIST      105
#define IDC_FILENAME      106
#define IDC_CURDIR        107
#define IDC_INFO          108
#define IDC_DIRLIST       136
#define IDC_FILETITLE     142
#define IDC_KINDLMR       143
#define IDC_KINDTIFF      144
#define IDC_KINDBITMAP    145   /* selected by the dialog; in no template */
#define IDC_KINDTIFFRAW   146
#define IDC_KINDGROUP     156
#define IDC_INFOPAGES     170   /* the information box's pages */

/* Conversion to black and white (30) and the page of a TIFF file (31) */
#define IDC_CVTNAME       171
#define IDC_CVTTHRESHOLD  172
#define IDC_CVTPATTERN    173
#define IDC_CVTDIFFUSE    174
#define IDC_PAGETEXT      175
#define IDC_PAGENUMBER    176

/* Mouse position (6) */
#define IDC_MOUSEX        111
#define IDC_MOUSEY        112

/* Brush shapes (7): one user button per shape, IDC_SHAPEFIRST + shape */
#define IDC_SHAPEFIRST    113
#define IDC_SHAPELAST     118

/* Edit patterns (8) */
#define IDC_REDBAR        119
#define IDC_GREENBAR      120
#define IDC_BLUEBAR       121
#define IDC_SAMPLE        123
#define IDC_REDEDIT       152
#define IDC_GREENEDIT     153
#define IDC_BLUEEDIT      154
#define PCM_SETSLIDERS    124   /* commands the dialog sends itself */
#define PCM_STORECOLOR    125
#define PCM_SHOWNUMBERS   155

/* Printing (12, 13) */
#define IDC_PRINTNAME     106
#define IDC_PRINTINFO     108   /* the blank two-unit button */
#define IDC_COPIES        128
#define IDC_DRAFT         129
#define IDC_PROOF         130
#define IDC_WHOLE         131
#define IDC_PARTIAL       132

/* Help (15, 16) */
#define IDC_HELPNEXT      11
#define IDC_HELPPREV      12
#define IDC_HELPTEXT      13
#define IDC_HELPTOPICS    14
#define IDC_HELPLIST      152

/* Page setup (17) */
#define IDC_PAGEWIDTH     100
#define IDC_PAGEHEIGHT    101
#define IDC_TOPMARGIN     126
#define IDC_LEFTMARGIN    127
#define IDC_BOTTOMMARGIN  138
#define IDC_RIGHTMARGIN   139

/* Printer setup (18) */
#define IDC_SETUP         137
#define IDC_PRINTERLIST   140
#define IDC_PRINTERNAME   141

/* --- Strings --------------------------------------------------------------- */

#define IDS_PGMNAME          100
#define IDS_ABOUTITEM        200
#define IDS_PGMTITLE         300
#define IDS_NOTENOUGHMEM     1000
#define IDS_CANTOPEN         1001
#define IDS_CANTREADHEADER   1002
#define IDS_BADHEADER        1003
#define IDS_BADIMAGEDATA     1004
#define IDS_NOIMAGEMEMORY    1005
#define IDS_FILENOTFOUND     1006
#define IDS_OVERWRITE        1007
#define IDS_NOMEMTORUN       1008
#define IDS_SAVEQUESTION     1009
#define IDS_INVALIDENTRY     1010
#define IDS_LRMARGINS        1011
#define IDS_TBMARGINS        1012
#define IDS_BADTOPMARGIN     1013
#define IDS_BADLEFTMARGIN    1014
#define IDS_BADCOPIES        1015
#define IDS_BADNUMBER        1016
#define IDS_CANTCREATE       1019
#define IDS_CANTSAVEHEADER   1020
#define IDS_DISKFULL         1021
#define IDS_OVERSIZEDCLIP    1023
#define IDS_NODC             1024
#define IDS_NOBRUSH          1025
#define IDS_NOTOOLMEMORY     1026
#define IDS_OLDFORMAT        1027
#define IDS_BADRIGHTMARGIN   1028
#define IDS_BADBOTTOMMARGIN  1029
#define IDS_ON               1030
#define IDS_VIRTINITFAILED   1031
#define IDS_CUTFAILED        1032
#define IDS_CLIPNOBITMAP     1033
#define IDS_CLIPNOTAVAIL     1034
#define IDS_NOPASTEFILE      1035
#define IDS_REDUCINGHEIGHT   1038
#define IDS_COPYFAILED       1039
#define IDS_NOTABITMAP       1040
#define IDS_UNTITLED         1041
#define IDS_NOLNSCAN         1042
#define IDS_BLACKWHITEONLY   1043
#define IDS_PASTEFROMTITLE   1044
#define IDS_OPENTITLE        1045
#define IDS_NODEFPRINTER     1046
#define IDS_OPENBUTTON       1047
#define IDS_PASTEBUTTON      1048
#define IDS_OPENGROUP        1049
#define IDS_PASTEGROUP       1050
#define IDS_SAVETITLE        1051
#define IDS_COPYTOTITLE      1052
#define IDS_SAVEGROUP        1053
#define IDS_COPYTOGROUP      1054
#define IDS_SAVEBUTTON       1055
#define IDS_COPYBUTTON       1056
#define IDS_PRINTFAILED      1057
#define IDS_PRINTNODISK      1058
#define IDS_PRINTNOMEM       1059
#define IDS_NOPRINTER        1060
#define IDS_TIFFCOMPRESSION  1066
#define IDS_TIFFPAGES        1080
#define IDS_CONVERTWHY       1081
#define IDS_HELPNOFILE       10008
#define IDS_HELPWARNING      10009
#define IDS_HELPNOTOPIC      10010
#define IDS_HELPSEPARATOR    10012
#define IDS_HELPFILENAME     10013
#define IDS_HELPTOOMANY      10019
#define IDS_HELPDUPLICATE    10021
#define IDS_HELPNOTREADY     10022

#endif
