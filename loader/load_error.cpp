#include "loader/load_error.h"

const char kLoadErrorCaption[] = "释放图像错误";

namespace {
// Indexed by -code - 1. Some codes name the in-memory variants of the archive
// operations; nothing returns them, but the texts stay so that the table is
// complete.
const char* const kTexts[] = {
    "释放位图文件失败。",                       // -1
    "无法打开文件。",                           // -2
    "读取图像信息失败。",                       // -3
    "读取图像数据失败。",                       // -4
    "内存错误。",                               // -5
    "确保缓冲区失败。",                         // -6
    "没有对应的Susie32 插件。",                 // -7
    "不支持压缩格式的图像文件。",               // -8
    "不是图像文件。",                           // -9
    "解压文件失败。\n(FileEntry)",              // -10
    "更改SPI库失败。",                          // -11
    "解压文件失败。\n(BufferEntry)",            // -12
    "内存错误。\n(FileEntry)",                  // -13
    "内存错误。\n(BufferEntry)",                // -14
    "确保解压用缓冲区失败。\n(FileEntry)",      // -15
    "确保解压用缓冲区失败。\n(BufferEntry)",    // -16
    "读取压缩文件信息失败。\n(FileEntry)",      // -17
    "读取压缩文件信息失败。\n(BufferEntry)",    // -18
    "读取压缩文件信息失败。\n(FileEntry)",      // -19
    "读取压缩文件信息失败。\n(BufferEntry)",    // -20
    "无法识别文件名。",                         // -21
};
constexpr int kTextCount = int(sizeof kTexts / sizeof kTexts[0]);
}  // namespace

const char* LoadErrorText(int code) {
  if (code >= 0) return nullptr;
  if (code < -kTextCount) return "";
  return kTexts[-code - 1];
}
