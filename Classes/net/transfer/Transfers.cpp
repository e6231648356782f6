/*
 * Stops whichever transfer managers exist, asking through existing() so that shutting down never
 * creates one and starts its thread.
 */
#include "net/transfer/Transfers.h"

#include "net/transfer/DownLoadManager.h"
#include "net/transfer/RedirectManager.h"
#include "net/transfer/UploadManager.h"

void Transfers::stopAll() {
    if (auto* m = DownLoadManager::existing()) m->stop();
    if (auto* m = RedirectManager::existing()) m->stop();
    if (auto* m = UploadManager::existing()) m->stop();
}
