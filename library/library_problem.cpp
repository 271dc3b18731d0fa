/*
 * Turns an SQLite result code into one line for the user: common primary codes get a fixed
 * message, any other code gets SQLite's own text, and the path follows after a full-width colon.
 */
#include "library/library_problem.h"

#include <sqlite3.h>

std::string library_problem(int sqlite_code, const std::string& path) {
  const char* problem = nullptr;
  // Only the low byte, the primary code, is compared, so an extended code falls under its family:
  // SQLITE_IOERR_READ, 266, masks to 10, SQLITE_IOERR.
  switch (sqlite_code & 0xff) {
    case SQLITE_NOTADB:
      problem = "不是 Hanborel 棋库文件";
      break;
    case SQLITE_CORRUPT:
      problem = "棋库文件已损坏";
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      problem = "棋库文件正被另一个程序使用（已锁定），请稍后再试";
      break;
    case SQLITE_READONLY:
      problem = "棋库文件是只读的，不能写入";
      break;
    case SQLITE_CANTOPEN:
      problem = "无法打开棋库文件";
      break;
    case SQLITE_FULL:
      problem = "磁盘已满，棋库没有写入";
      break;
    case SQLITE_IOERR:
      problem = "读写棋库文件出错";
      break;
    case SQLITE_NOMEM:
      problem = "内存不足";
      break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      problem = "没有权限访问棋库文件";
      break;
    default:
      // Given the full code, not the masked one.
      problem = sqlite3_errstr(sqlite_code);
      break;
  }
  return std::string(problem) + "：" + path;
}
