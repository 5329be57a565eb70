// Every text the command processor shows, in one place so that the wording
// stays the same wherever a message is given.
#pragma once

#include "machine/machine.h"

namespace vcom::msg {

// The last resort of run_external, shown when neither the DOS lookup nor, where it is allowed, the
// host PATH yields a program; a file that was found but cannot be read gets kAccessDenied instead.
inline constexpr const char* kBadCommand = "コマンドまたはファイル名が違います";
// MORE gives this for a directory too, since it does not try to open one.
inline constexpr const char* kFileNotFound = "ファイルが見つかりません";
inline constexpr const char* kPathNotFound = "パスが見つかりません";
inline constexpr const char* kInvalidDirectory = "ディレクトリが違います";
inline constexpr const char* kInvalidDrive = "ドライブの指定が違います";
inline constexpr const char* kSyntaxError = "構文エラーです";
inline constexpr const char* kCreateError = "ファイルが作成できません";
inline constexpr const char* kAccessDenied = "アクセスが拒否されました";
inline constexpr const char* kDiskFull = "ディスクがいっぱいです";
inline constexpr const char* kCopySelf = "同じファイルにはコピーできません";
// Starts with a blank, as do the next few counts and units, so that it can follow a number
// directly.
inline constexpr const char* kFilesCopied = " 個のファイルをコピーしました";
inline constexpr const char* kFiles = " 個のファイル";
inline constexpr const char* kBytes = " バイト";
inline constexpr const char* kBytesFree = " バイトが使用可能";
inline constexpr const char* kDirTag = "<DIR>";
inline constexpr const char* kDriveWord = " ドライブ ";
inline constexpr const char* kNoVolume = " のボリュームラベルはありません";
inline constexpr const char* kDirectoryOf = " ディレクトリは ";
inline constexpr const char* kPause = "何かキーを押してください . . .";
// MORE wipes this prompt with one space per byte of the string, so its byte length must not be
// less than the columns it fills, or part of it would stay on the screen.
inline constexpr const char* kMore = "-- 続く --";
inline constexpr const char* kEchoOn = "ECHO は ON です";
inline constexpr const char* kEchoOff = "ECHO は OFF です";
inline constexpr const char* kNoPath = "PATH は設定されていません";
inline constexpr const char* kLabelNotFound = "ラベルが見つかりません";
inline constexpr const char* kBatchMissing = "バッチファイルが見つかりません";
inline constexpr const char* kTooDeep = "バッチファイルの呼び出しが深すぎます";
inline constexpr const char* kLineTooLong = "コマンド行が長すぎます";
// Only the end of a sentence: run_dos puts the program's path and a blank before it, and run_host
// does the same with kCannotStart.
inline constexpr const char* kDosProgram = "は DOS のプログラムです。このホストでは実行できません";
inline constexpr const char* kCannotStart = "を起動できません";
inline constexpr const char* kMkdirFailed = "ディレクトリを作成できません";
inline constexpr const char* kRmdirFailed = "ディレクトリが空でないか、パスが違います";
inline constexpr const char* kRenameFailed = "ファイル名が重複しているか、ファイルが見つかりません";
inline constexpr const char* kMissingParameter = "パラメータが足りません";
inline constexpr const char* kInvalidParameter = "パラメータが違います";
inline constexpr const char* kDeleteAll = "ディレクトリ内のすべてのファイルが削除されます！よろしいですか (Y/N)?";
inline constexpr const char* kVersion = "VCOM バージョン 1.00";
// Repeats the number in kVersion, so the two have to change together.
inline constexpr const char* kBanner = "VCOM バージョン 1.00  (EXIT で戻ります)";
inline constexpr const char* kPipeFailed = "パイプ用の一時ファイルが作成できません";

// What the command processor says when a path it was given cannot be
// resolved (the error of dos::resolve): the drive, or the path.
constexpr const char* path_refused(int resolve_error) {
  // Every code but the invalid drive falls to the path message, even 0, so call this only after a
  // resolve has failed.
  return resolve_error == dos::kErrInvalidDrive ? kInvalidDrive : kPathNotFound;
}

}  // namespace vcom::msg
