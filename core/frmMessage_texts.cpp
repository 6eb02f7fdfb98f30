/*
 * Turns message ids into the words the box shows, through three independent lookups for messages,
 * progress notices and captions. Fixed texts sit in hash tables that are built at a lookup's first
 * call and kept for the rest of the run. Messages that carry a value from the shared State are put
 * together anew on each call instead. An id that is not found gives an empty string and no error,
 * so the caller has no other sign of a mistyped id.
 */
#include "SharedState.h"
#include "frmMessage.h"

#include <QHash>

namespace {

// Decodes the literal's bytes as UTF-8 whatever the system code page is, so the Chinese texts come
// out the same on each machine.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const QString kBreak = QStringLiteral("\r\n");

} // namespace

QString frmMessage::MessageText(const QString& pMessageId) {
    // Filled only once, so an entry may hold constant text only: a State value placed here would
    // stay as it was at the first call.
    static const QHash<QString, QString> texts = {
        {"1", u("目前網路中斷或傳輸品質不佳，請檢查網路連線")},
        {"4", u("目前已有新版程式! ") + kBreak + kBreak + u("您是否要現在進行更新?")},
        {"5", u("無法正確啟動更新程式! 您的程式可能損毀以致於缺少必要的組件, 請重新安裝")},
        {"38", u("無法啟動解析引擎! 解析引擎可能沒有安裝或已經損毀, 請重新安裝解析引擎")},
        {"39", u("等待解析引擎的回傳時間過久, 已中斷呼叫, 請再試一次")},
        {"40", u("您確定要離開本程式嗎?")},
        {"47", u("軟體已有重大的變革, 需重新安裝程式！ ") + kBreak + kBreak + u("您是否要現在進行下載安裝?")},
        {"50", u("同步完成！") + kBreak + kBreak + u("已自伺服器端將您的操作資料，同步至本台電腦。")},
        {"51", u("如果您使用Frasewell於超過一台電腦，同步功能可以將先前上傳至伺服器端的使用資料（課程進度）"
                 "同步至目前電腦。您要繼續嗎？")},
        {"52", u("伺服器傳回的資料無法辨識，同步沒有完成。") + kBreak + u("本台電腦上的記錄沒有任何變更。")},
        {"53", u("無法寫入本台電腦上的記錄，記錄沒有任何變更。")},
        {"54", u("學習記錄已清除，但無法寫入課程的學習計畫檔，學習計畫沒有重新開始。")},
        {"2801", u("確定要重新安裝課程嗎？")},
        {"2978",
         u("本程式沒有設定課程服務，無法下載課程或同步資料。") + kBreak + u("學習記錄只保存在本台電腦上。")},
        {"2979", u("無法轉換中文(Big5)文字! 您的系統可能缺少必要的組件, 本程式無法正確讀寫資料, 請重新安裝")},
        {"2982", u("沒有找到任何已安裝課程。") + kBreak + u("請您先下載所購買的課程，並安裝後才可使用。")},
        {"2983", u("課程資料損壞，請重新下載、安裝獲授權的課程。")},
        {"2984", u("課程安裝檔沒有下載完成：連線失敗、中斷，或檔案無法寫入。") + kBreak +
                     u("請檢查網路連線及磁碟空間後再試一次。")},
        {"2985", u("伺服器沒有回應或下載速度過慢，已停止下載課程安裝檔。") + kBreak + u("請稍後再試一次。")},
        {"2986", u("所選擇的課程已經安裝完成")},
        {"2987", u("課程安裝失敗，請重新下載、安裝獲授權的課程。")},
        {"2988", u("伺服器上找不到這個課程的安裝檔，課程沒有下載。") + kBreak + u("請稍後再試一次。")},
        {"2989", u("下載的課程安裝檔沒有獲授權的簽章，無法確認它的來源，已將它刪除。") + kBreak +
                     u("請重新下載、安裝獲授權的課程。")},
        {"2990",
         u("課程沒有安裝完成：磁碟空間不足，檔案無法寫入。") + kBreak + u("請清出磁碟空間後再試一次。")},
        {"2991", u("您確定要清空所有的犯錯記錄嗎?")},
        {"2992", u("您確定要清空學習記錄嗎?")},
        {"2993", u("您確定要清空所有的造句記錄嗎?")},
        {"2994", u("犯錯記錄已清除")},
        {"2995", u("學習記錄已清除")},
        {"2996", u("造句記錄已清除")},
        {"2997", u("無法找到指定的課程內容。")},
        {"2998", u("無法儲存系統設定檔，新的設定只在這次使用時有效。")},
    };
    // This id and the two below stay out of the table because their texts read State at the moment
    // of the call. With the title "A" the text starts with "[A]", and after another course is
    // selected the next call names that one.
    if (pMessageId == "2974")
        return "[" + mdlCommon::State.SelectedCourseTitle + u("]的資料庫已經有更新！") + kBreak +
               u("必需要重新更新後才能繼續使用，請您跟隨以下程序，選擇您目前要開啟的課程。");
    if (pMessageId == "2980")
        return "[" + mdlCommon::State.SelectedCourseTitle + u("]的課程資料已經損壞，無法開啟！") + kBreak +
               u("請重新下載、安裝此課程後再使用，或選擇其他已安裝的課程。");
    // The folder stands on a line of its own between two breaks, so a long path does not run into
    // the sentences around it.
    if (pMessageId == "2981")
        return u("無法建立或寫入資料夾：") + kBreak + mdlCommon::State.DataRoot + kBreak +
               u("請確認該資料夾可以建立及寫入、磁碟仍有可用空間後，再重新啟動本程式。");
    return texts.value(pMessageId);
}

QString frmMessage::ProgressText(const QString& pMessageId) {
    // A table apart from the messages: "3000" is known here, while MessageText gives "" for it.
    static const QHash<QString, QString> texts = {
        {"3000", u("正在分析資料中, 請稍候....")},       {"3001", u("正在檢查與建立必要組件資料中....")},
        {"3004", u("正在進行資料同步處理中....請稍候")}, {"4000", u("正在安裝課程中, 請稍候....")},
        {"4001", u("正在載入課程中, 請稍候....")},       {"6000", u("正在進行處理中....請稍候")},
    };
    return texts.value(pMessageId);
}

QString frmMessage::CaptionText(const QString& pCaptionId) {
    // Keys are compared as strings, so "01" does not find "1". Ids "0" and "1" share one word.
    static const QHash<QString, QString> captions = {
        {"0", u("訊息")}, {"1", u("訊息")}, {"2", u("詢問")}, {"3", u("軟體更新")}, {"4", u("同步資料")}};
    return captions.value(pCaptionId);
}
