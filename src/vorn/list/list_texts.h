// The texts of the selection screen and the file table, byte for byte as
// the user sees them (Shift_JIS at run time: byte length equals width).
#pragma once

namespace vorn::list_text {

inline constexpr char kMenuMain1[] = "《メイン》  AZ/選択   N/新規       E/編集      U/ﾕｰｻﾞ関数     P/印刷  K/消去 ";
inline constexpr char kMenuMain2[] = " X/EXE作成  D/ﾃﾞﾊﾞｯｸﾞ T/他ﾂｰﾙ支援  M/ﾒｲｸ選択   [TAB]/ﾘﾝｸ指定  L/ﾘﾝｸ   I/説明 ";
inline constexpr char kMenuMain3[] = "            G/実行    O/ﾗｲﾝｵﾌﾟｼｮﾝ  C/環境変更  F/Ｃ関数検索   S/ｼｪﾙ   Q/終了 ";
inline constexpr char kMenuMake1[] = "《メイク》  AZ/選択   X/EXE作成    R/再作成　　T/他ﾂｰﾙ支援    E/編集  K/消去 ";
inline constexpr char kMenuMake2[] = "            G/実行    O/ﾗｲﾝｵﾌﾟｼｮﾝ  C/環境変更  F/Ｃ関数検索   S/ｼｪﾙ   Q/終了 ";
inline constexpr char kMenuFunction[] = "《関数》   AZ/選択    E/編集     W/宣言作成    Q/中止                        ";
inline constexpr char kFunctionTitle[] = "    \t                 ユーザ関数一覧  [%-12.12s]                          ";
inline constexpr char kHeaderNotMarked[] = "［ヘッダファイルは指定不要です！］";
inline constexpr char kTooManyFiles[] = "ファイル数が %d を越えています！\n";
inline constexpr char kNoMakefiles[] = " [%s] にはメイクファイルは有りません！\n";
inline constexpr char kNoSourceDir[] = "ソースディレクトリが存在しません！";
inline constexpr char kShellBanner[] = "EXIT で戻ります___";
inline constexpr char kFunctionBand[] =
    "                                                                             ";

// Texts of our own: an empty list, and a directory change that would not
// fit the source directory's field.
inline constexpr char kEmptyList[] = "［表示するファイルが有りません］";
inline constexpr char kPathTooLong[] = "［ディレクトリが深すぎて移動できません！］";

}  // namespace vorn::list_text
