#pragma once
// The object names of the program's windows and controls: the names the
// program's description gives its components. Code sets them, tests find
// the controls by them; nothing else spells them.
namespace perimax::names {

// Main window
inline constexpr const char* kMainWindow = "MainForm";
inline constexpr const char* kRibbon = "dxRibbon1";
inline constexpr const char* kApplicationMenu = "dxBarApplicationMenu1";
inline constexpr const char* kTabCodes = "RibbonTabBauordnungen";
inline constexpr const char* kTabExtras = "RibbonTabExtras";
inline constexpr const char* kBarStates = "BarLaender";
inline constexpr const char* kBarProgram = "BarProgramm";
inline constexpr const char* kBarExtras = "BarExtras";
// The state buttons are "dxBarLargeButton1" … "dxBarLargeButton16", by Tag.
inline constexpr const char* kStateButtonPrefix = "dxBarLargeButton";
inline constexpr const char* kCommandExit = "MenuProgrammEnde";
inline constexpr const char* kCommandSettings = "MenuEinstellungen";
inline constexpr const char* kCommandAbout = "MenuAbout";
inline constexpr const char* kCommandReadIn = "MenuAmtlicheFassung";
inline constexpr const char* kCommandRestoreSample = "MenuMusterfassung";
inline constexpr const char* kCommandReadInModel = "MenuMusterbauordnungEinlesen";
// The status bar's note on the code shown (sample or official text).
inline constexpr const char* kDocumentNote = "LabelDokumentHinweis";
// The question for the state (or the model code) a command is for.
inline constexpr const char* kStateChoice = "DialogBundesland";
inline constexpr const char* kStatusBar = "dxRibbonStatusBar1";
inline constexpr const char* kBackgroundPanel = "PanelHintergrund";
inline constexpr const char* kBackgroundPicture = "Image1";
inline constexpr const char* kLinksPanel = "PanelLinks";
inline constexpr const char* kSplitter = "cxSplitter1";
inline constexpr const char* kBrowserPanel = "PanelBrowser";
inline constexpr const char* kWebBrowser = "WebBrowser1";

// Comparison across the states (the command is on the "Extras" tab)
inline constexpr const char* kBarCompare = "BarVergleich";
inline constexpr const char* kCommandCompare = "MenuVergleichen";
inline constexpr const char* kCompareView = "PanelVergleich";
inline constexpr const char* kCompareInput = "EditVorschrift";
inline constexpr const char* kCompareRows = "ListeVorschriften";
inline constexpr const char* kCompareSideBySide = "ViewerNebeneinander";
inline constexpr const char* kCompareSwitch = "ButtonAndereVorschrift";
inline constexpr const char* kComparePrint = "ButtonDrucken";
inline constexpr const char* kCompareSavePdf = "ButtonPdfSpeichern";
inline constexpr const char* kCompareToolbar = "CompareToolbar";
// The deviations from the model code.
inline constexpr const char* kCommandDeviations = "MenuAbweichungen";
inline constexpr const char* kDeviationView = "PanelAbweichungen";
inline constexpr const char* kDeviationFilter = "EditFilterAbweichungen";
inline constexpr const char* kDeviationTable = "TabelleAbweichungen";
inline constexpr const char* kDeviationSaveCsv = "ButtonAbweichungenCsv";
inline constexpr const char* kDeviationSavePdf = "ButtonAbweichungenPdf";
inline constexpr const char* kDeviationStatus = "LabelAbweichungenStatus";
// The key figures of a compared provision and their map.
inline constexpr const char* kCompareFigures = "ButtonKennzahlen";
inline constexpr const char* kKeyFiguresDialog = "DialogKennzahlen";
inline constexpr const char* kKeyFigureList = "ListeKennzahlen";

// The PDF reader's note that the code's file changed, and its button.
inline constexpr const char* kPdfFileChanged = "PdfDateiGeaendert";
inline constexpr const char* kPdfReload = "PdfNeuLaden";

// Navigation panel
inline constexpr const char* kNavBar = "dxNavBar1";
inline constexpr const char* kNavGroup = "NavBarGroupProgramme";
// The links are "NavBarItem0" … "NavBarItem10", by Tag.
inline constexpr const char* kNavItemPrefix = "NavBarItem";

// Settings dialog
inline constexpr const char* kSettingsDialog = "EinstellungenForm";
inline constexpr const char* kSettingsHint = "LabelHinweis";
inline constexpr const char* kModeGroup = "GroupBoxAufruf";
inline constexpr const char* kRecommendedLabel = "cxLabel1";
inline constexpr const char* kReaderLabel = "cxLabel2";
inline constexpr const char* kRadioStandardHandler = "RadioButton_SHELLREGISTRY";
inline constexpr const char* kRadioChosenProgram = "RadioButton_PFAD";
inline constexpr const char* kRadioAcrobatCommand = "RadioButton_REGISTRY";
inline constexpr const char* kRadioInsideWindow = "RadioButton_NORMAL";
inline constexpr const char* kProgramPathEdit = "ButtonEditPfad";
inline constexpr const char* kSettingsOk = "ButtonOK";
inline constexpr const char* kSettingsCancel = "cxButtonCancel";

// About box
inline constexpr const char* kAboutBox = "AboutBox";
inline constexpr const char* kAboutOk = "OKButton";
inline constexpr const char* kAboutMailLink = "HyperLinkEMail";
inline constexpr const char* kAboutWebLink = "HyperLinkInternet";
inline constexpr const char* kAboutNotice = "cxLabel5";
inline constexpr const char* kAboutVersion = "LabelExeVersion";

// Standard dialogs
inline constexpr const char* kMessageBox = "MessageDlg";
inline constexpr const char* kQuestionBox = "QuestionDlg";
inline constexpr const char* kOpenDialog = "OpenDialog1";

// The map of one figure across the states
inline constexpr const char* kStateMap = "StateMap";

} // namespace perimax::names
