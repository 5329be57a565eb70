// The texts of the configuration screens, byte for byte as the user sees
// them (Shift_JIS at run time: byte length equals screen width).
#pragma once

namespace vorn::config_text {

inline constexpr char kRestartPlease[] = "再起動して下さい";
inline constexpr char kMenuHeading[] = "【ＶＯＲＮ．ＣＦＧの変更】";
inline constexpr char kMenuBoxLabel[] = "  HOMEｷｰ:戻り";
inline constexpr char kItem0[] = "０．戻る                                        ";
inline constexpr char kItem1[] = "１．EXE格納ディレクトリ[%-23s]";
inline constexpr char kItem2[] = "２．ソースディレクトリ [%-23s]";
inline constexpr char kItem3[] = "３．ソースバックアップ [%-23s]";
inline constexpr char kItem4[] = "４．エディタ           [%-23s]";
inline constexpr char kItem5[] = "５．エラージャンプ位置 [%-23s]";
inline constexpr char kItem6[] = "６．他の支援ツール     [%-23s]";
inline constexpr char kItem7[] = "７．機種               [%-23s]";
inline constexpr char kItem8[] = "８．印刷               [行番付加 %s  桁数 %s ]";
inline constexpr char kHintTab[] = "［[TAB]キーで変更して下さい           ］";
inline constexpr char kHintReturn[] = "［リターンキーだけの場合は変更しません］";
inline constexpr char kHintEdit[] = "［←→、BS、DELキーで編集して下さい   ］";
inline constexpr char kHintTool[] = "［ｿｰｽを引き渡す場合は$Fを付けて下さい ］";
// Which setting starts which editor on this host: SE3 (and VZ) the user's
// $EDITOR at the line, JED the host's jed, a host editor's own name that
// editor.
inline constexpr char kHintEditor[] = "［SE3=$EDITOR、JED=jed、vim等=その名前］";
inline constexpr char kLabelExeDir[] = "EXE格納ドライブ＆ディレクトリ";
inline constexpr char kLabelSourceDir[] = "ソースドライブ＆ディレクトリ";
inline constexpr char kLabelEditor[] = "エディタ";
inline constexpr char kLabelSourceOptions[] = "ソース編集のエディタオプション";
inline constexpr char kLabelErrorOptions[] = "エラー編集のエディタオプション";
inline constexpr char kLabelTool[] = "他の支援ツール登録";
inline constexpr char kExeDirMissing[] = "格納ディレクトリが存在しません！";
inline constexpr char kTitleMachine[] = "機種設定";
inline constexpr char kShowPC98[] = "　ＰＣ９８　";
inline constexpr char kShowW95V[] = "　Ｗ９５／Ｖ";
inline constexpr char kShowDOSV[] = "　ＤＯＳ／Ｖ";
inline constexpr char kTitleBackup[] = "ソースバックアップ設定";
inline constexpr char kShowBackupNo[] = "　しない";
inline constexpr char kShowBackupYes[] = "　する　";
inline constexpr char kTitleJump[] = "エラージャンプ設定";
inline constexpr char kShowJumpFirst[] = " 最初 ";
inline constexpr char kShowJumpLast[] = " 最後 ";
inline constexpr char kTitlePrint[] = "印刷設定";
inline constexpr char kLabelNumbering[] = "行番付加";
inline constexpr char kLabelWidth[] = "桁数";
inline constexpr char kShowNumberingOn[] = "　ＯＮ   ";
inline constexpr char kShowNumberingOff[] = "　ＯＦＦ ";
inline constexpr char kShowWidth80[] = "　８０　 ";
inline constexpr char kShowWidth135[] = "　１３５ ";
inline constexpr char kConfigChanged[] = "VORN.CFGを変更しました\n";
inline constexpr char kTextBackupNo[] = "しない";
inline constexpr char kTextBackupYes[] = "する";
inline constexpr char kTextJumpFirst[] = "最初";
inline constexpr char kTextJumpLast[] = "最後";

// Texts of our own: a directory that does not fit its field, a start
// directory too deep for the settings file's path.
inline constexpr char kDirTooLong[] = "ディレクトリ名が長すぎます！";
inline constexpr char kStartDirTooDeep[] = "起動ディレクトリが深すぎます！";

}  // namespace vorn::config_text
