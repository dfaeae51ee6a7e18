# Deployment profile "local": every host is on loopback, served by build/bin/zn-serve.
# Keys are compiled into the launcher (namespace deploy); values are plain text.
#
# Production update hosts (groups 1, 2, 6 share the first; 3 and 5 the second),
# the Korean publisher's host and the development server, as scheme://host:port.
PRODUCTION_HOST_1 = http://127.0.0.1:18080
PRODUCTION_HOST_2 = http://127.0.0.1:18081
KOREAN_HOST       = http://127.0.0.1:18082
DEVELOPMENT_HOST  = http://127.0.0.1:18083
# The update servers' test counterpart, used when the test-environment marker exists.
TEST_UPDATE_HOST  = http://127.0.0.1:18084

# Update server folder of each group; every one ends with "/".
UPDATE_GROUP_1 = http://127.0.0.1:18080/vexa/zarnoth/
UPDATE_GROUP_2 = http://127.0.0.1:18080/union/zarnoth/
UPDATE_GROUP_3 = http://127.0.0.1:18081/qqgame/zarnoth/
UPDATE_GROUP_4 = http://127.0.0.1:18082/kr/drevelsaga/
UPDATE_GROUP_5 = http://127.0.0.1:18081/qqbanshu/zarnoth/
UPDATE_GROUP_6 = http://127.0.0.1:18080/wenhuabu/zarnoth/
UPDATE_GROUP_7 = http://127.0.0.1:18083/develop/zarnoth/

# Login page of each agent. Agent 4 ends with "&mac=", agent 5 with "?pos=",
# agent 21 with "?": the window appends its value. Agents 13 and 14 have none.
LOGIN_PAGE_1   = http://127.0.0.1:18083/login/develop.html
LOGIN_PAGE_2   = http://127.0.0.1:18080/login/vexa.html
LOGIN_PAGE_3   = http://127.0.0.1:18080/login/360.html
LOGIN_PAGE_4   = http://127.0.0.1:18080/login/baidu.html?from=launcher&mac=
LOGIN_PAGE_5   = http://127.0.0.1:18080/login/2144.html?pos=
LOGIN_PAGE_6   = http://127.0.0.1:18080/login/game2.html
LOGIN_PAGE_7   = http://127.0.0.1:18080/login/shunwang.html
LOGIN_PAGE_8   = http://127.0.0.1:18081/login/qqgame.html
LOGIN_PAGE_9   = http://127.0.0.1:18082/login/talvkr.html
LOGIN_PAGE_11  = http://127.0.0.1:18080/login/xdwan.html
LOGIN_PAGE_12  = http://127.0.0.1:18082/login/naver.html
LOGIN_PAGE_13  =
LOGIN_PAGE_14  =
LOGIN_PAGE_15  = http://127.0.0.1:18080/login/178.html
LOGIN_PAGE_16  = http://127.0.0.1:18080/login/kuaiwan.html
LOGIN_PAGE_17  = http://127.0.0.1:18080/login/zongheng.html
LOGIN_PAGE_18  = http://127.0.0.1:18080/login/dahei.html
LOGIN_PAGE_19  = http://127.0.0.1:18080/login/qidian.html
LOGIN_PAGE_20  = http://127.0.0.1:18080/login/8090.html
LOGIN_PAGE_21  = http://127.0.0.1:18080/login/602.html?
LOGIN_PAGE_22  = http://127.0.0.1:18080/login/7k7ksns.html
LOGIN_PAGE_23  = http://127.0.0.1:18080/login/kaixin001.html
LOGIN_PAGE_24  = http://127.0.0.1:18080/login/v1.html
LOGIN_PAGE_201 = http://127.0.0.1:18082/login/hangame.html
LOGIN_PAGE_202 = http://127.0.0.1:18082/login/imi.html
LOGIN_PAGE_203 = http://127.0.0.1:18082/login/daum.html

# Partner hosts: install statistics (agent 4), the partner platform's web
# service (QQ editions), the maker's portal.
STATISTICS_HOST       = http://127.0.0.1:18085
PARTNER_PLATFORM_HOST = http://127.0.0.1:18086
PORTAL_HOST           = http://127.0.0.1:18080
# Hosts whose addresses may become the update server (besides the update hosts above),
# separated by blanks.
TRUSTED_RESOURCE_HOSTS = http://127.0.0.1 http://localhost

# The QQ platform: its application host as it appears in login addresses
# (domain followed by "/?"), the game-server host whose content comes from a
# second content address, and the game host used on the test environment.
QQ_APP_HOST_MARKER       = 127.0.0.1:18086/?
QQ_SPECIAL_GAME_HOST     = 127.0.0.9
QQ_SPECIAL_CONTENT_URL   = http://127.0.0.1:18081/qqgame/zarnoth_cdn/
QQ_TEST_GAME_HOST        = 127.0.0.1

# Public keys (base64, blank-separated) whose Ed25519 signatures the launcher
# accepts on its version files; with none, version files need no signature.
# This is the repository's TEST-ONLY key pair (deploy/test-keys/): its secret
# half is public, so it proves nothing outside tests and the demo.
VERSION_SIGNING_KEYS = ctTJbAbFgCP17ZgWSqGAWU1i8q+uR4M253flzGYdHuY=
