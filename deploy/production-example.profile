# Example production profile: reserved example host names only.
# Same keys as local.profile; build with -DZN_DEPLOY_PROFILE=production-example.
#
# Production update hosts (groups 1, 2, 6 share the first; 3 and 5 the second),
# the Korean publisher's host and the development server, as scheme://host:port.
PRODUCTION_HOST_1 = https://update1.example.com
PRODUCTION_HOST_2 = https://update2.example.com
KOREAN_HOST       = https://kr-update.example.org
DEVELOPMENT_HOST  = http://dev.example.net
# The update servers' test counterpart, used when the test-environment marker exists.
TEST_UPDATE_HOST  = https://update-test.example.com

# Update server folder of each group; every one ends with "/".
UPDATE_GROUP_1 = https://update1.example.com/vexa/zarnoth/
UPDATE_GROUP_2 = https://update1.example.com/union/zarnoth/
UPDATE_GROUP_3 = https://update2.example.com/qqgame/zarnoth/
UPDATE_GROUP_4 = https://kr-update.example.org/kr/drevelsaga/
UPDATE_GROUP_5 = https://update2.example.com/qqbanshu/zarnoth/
UPDATE_GROUP_6 = https://update1.example.com/wenhuabu/zarnoth/
UPDATE_GROUP_7 = http://dev.example.net/develop/zarnoth/

# Login page of each agent. Agent 4 ends with "&mac=", agent 5 with "?pos=",
# agent 21 with "?": the window appends its value. Agents 13 and 14 have none.
LOGIN_PAGE_1   = http://dev.example.net/login/develop.html
LOGIN_PAGE_2   = https://update1.example.com/login/vexa.html
LOGIN_PAGE_3   = https://update1.example.com/login/360.html
LOGIN_PAGE_4   = https://update1.example.com/login/baidu.html?from=launcher&mac=
LOGIN_PAGE_5   = https://update1.example.com/login/2144.html?pos=
LOGIN_PAGE_6   = https://update1.example.com/login/game2.html
LOGIN_PAGE_7   = https://update1.example.com/login/shunwang.html
LOGIN_PAGE_8   = https://update2.example.com/login/qqgame.html
LOGIN_PAGE_9   = https://kr-update.example.org/login/talvkr.html
LOGIN_PAGE_11  = https://update1.example.com/login/xdwan.html
LOGIN_PAGE_12  = https://kr-update.example.org/login/naver.html
LOGIN_PAGE_13  =
LOGIN_PAGE_14  =
LOGIN_PAGE_15  = https://update1.example.com/login/178.html
LOGIN_PAGE_16  = https://update1.example.com/login/kuaiwan.html
LOGIN_PAGE_17  = https://update1.example.com/login/zongheng.html
LOGIN_PAGE_18  = https://update1.example.com/login/dahei.html
LOGIN_PAGE_19  = https://update1.example.com/login/qidian.html
LOGIN_PAGE_20  = https://update1.example.com/login/8090.html
LOGIN_PAGE_21  = https://update1.example.com/login/602.html?
LOGIN_PAGE_22  = https://update1.example.com/login/7k7ksns.html
LOGIN_PAGE_23  = https://update1.example.com/login/kaixin001.html
LOGIN_PAGE_24  = https://update1.example.com/login/v1.html
LOGIN_PAGE_201 = https://kr-update.example.org/login/hangame.html
LOGIN_PAGE_202 = https://kr-update.example.org/login/imi.html
LOGIN_PAGE_203 = https://kr-update.example.org/login/daum.html

# Partner hosts: install statistics (agent 4), the partner platform's web
# service (QQ editions), the maker's portal.
STATISTICS_HOST       = http://stats.example.net
PARTNER_PLATFORM_HOST = https://platform.example.org
PORTAL_HOST           = https://update1.example.com
# Hosts whose addresses may become the update server (besides the update hosts above),
# separated by blanks.
TRUSTED_RESOURCE_HOSTS = https://cdn.example.com https://res.example.org

# The QQ platform: its application host as it appears in login addresses
# (domain followed by "/?"), the game-server host whose content comes from a
# second content address, and the game host used on the test environment.
QQ_APP_HOST_MARKER       = apps.platform.example.org/?
QQ_SPECIAL_GAME_HOST     = game-special.example.org
QQ_SPECIAL_CONTENT_URL   = https://update2.example.com/qqgame/zarnoth_cdn/
QQ_TEST_GAME_HOST        = game-test.example.org

# Public keys (base64, blank-separated) whose Ed25519 signatures the launcher
# accepts on its version files. The publisher makes a pair once with
# "zn-publish --new-key PREFIX", keeps PREFIX.secret private, signs every
# release with "zn-publish --signing-key PREFIX.secret" and puts the line of
# PREFIX.public here (two keys while changing from one to the next). Empty, as
# in this example, means version files need no signature: never ship that.
VERSION_SIGNING_KEYS =
