/*
 * Builds the shared link table on the first get() call.
 */
#include "account/AccountLinks.h"

AccountLinks& AccountLinks::get() {
    static AccountLinks links;
    return links;
}
