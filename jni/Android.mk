# The app's native library for Android (armeabi-v7a): the engine, the app's
# classes and the entry in main.cpp. The Android host app supplies the Java
# side; SDL2, SDL2_image and SDL2_ttf (shared libraries, as their own
# Android.mk files build them) and libcurl with OpenSSL (static) come as
# modules of the host project, found through NDK_MODULE_PATH.
LOCAL_PATH := $(call my-dir)

include $(CLEAR_VARS)

LOCAL_MODULE := fennory

# Every source of the engine (but its test harness and the desktop JVM
# launcher: on a phone the host's VM loads the library) and of Classes/, one
# per line; a check in the tests keeps these lists equal to the folders.
LOCAL_SRC_FILES := \
    main.cpp \
    ../engine/action/Action.cpp \
    ../engine/core/Geometry.cpp \
    ../engine/core/Log.cpp \
    ../engine/core/MainQueue.cpp \
    ../engine/core/Split.cpp \
    ../engine/core/Utf8.cpp \
    ../engine/net/FormData.cpp \
    ../engine/net/HttpClient.cpp \
    ../engine/net/ReplyLimit.cpp \
    ../engine/net/UrlPolicy.cpp \
    ../engine/notify/NotificationCenter.cpp \
    ../engine/platform/Application.cpp \
    ../engine/platform/Config.cpp \
    ../engine/platform/Files.cpp \
    ../engine/platform/Image.cpp \
    ../engine/platform/Jni.cpp \
    ../engine/platform/MessageBox.cpp \
    ../engine/platform/Store.cpp \
    ../engine/render/FontLayoutTables.cpp \
    ../engine/render/Fonts.cpp \
    ../engine/render/SoftwareRenderer.cpp \
    ../engine/render/Texture.cpp \
    ../engine/scene/Label.cpp \
    ../engine/scene/Menu.cpp \
    ../engine/scene/MenuItem.cpp \
    ../engine/scene/NineSlice.cpp \
    ../engine/scene/Node.cpp \
    ../engine/scene/Sprite.cpp \
    ../engine/stage/MessageOverlay.cpp \
    ../engine/stage/OffscreenView.cpp \
    ../engine/stage/Stage.cpp \
    ../engine/stage/TouchDispatcher.cpp \
    ../engine/stage/WindowView.cpp \
    ../engine/ui/EditBox.cpp \
    ../engine/ui/ImageView.cpp \
    ../engine/ui/PageView.cpp \
    ../engine/ui/ScrollView.cpp \
    ../engine/ui/Widget.cpp \
    ../Classes/account/AccountForm.cpp \
    ../Classes/account/getPassword.cpp \
    ../Classes/account/Login.cpp \
    ../Classes/account/LoginWin.cpp \
    ../Classes/catalogue/ActivityCaipin.cpp \
    ../Classes/catalogue/CaipinList.cpp \
    ../Classes/catalogue/CaipinMain.cpp \
    ../Classes/catalogue/CatalogueScreens.cpp \
    ../Classes/catalogue/LoginGate.cpp \
    ../Classes/catalogue/Search.cpp \
    ../Classes/catalogue/SearchBar.cpp \
    ../Classes/catalogue/SearchCaipin.cpp \
    ../Classes/catalogue/ShangjiaMain.cpp \
    ../Classes/catalogue/ShouCang.cpp \
    ../Classes/home/ActivityPic.cpp \
    ../Classes/home/ChangeCity.cpp \
    ../Classes/home/ChangeDingWei.cpp \
    ../Classes/home/MainScene.cpp \
    ../Classes/home/MainSceneDiancai.cpp \
    ../Classes/home/MainSceneFeed.cpp \
    ../Classes/home/MainSceneMe.cpp \
    ../Classes/merchant/ApplyShangjia.cpp \
    ../Classes/merchant/ChangeShopType.cpp \
    ../Classes/merchant/MerchantPage.cpp \
    ../Classes/merchant/ShanghuCenter.cpp \
    ../Classes/merchant/ShanghuCenterActions.cpp \
    ../Classes/orders/AdressManage.cpp \
    ../Classes/orders/ChangeSendTime.cpp \
    ../Classes/orders/GouWuChe.cpp \
    ../Classes/orders/JiesuanCenter.cpp \
    ../Classes/orders/MyHongBao.cpp \
    ../Classes/orders/MyOrder.cpp \
    ../Classes/orders/OrdersKit.cpp \
    ../Classes/orders/PingJia.cpp \
    ../Classes/shell/AddToCart.cpp \
    ../Classes/shell/CustomMenu.cpp \
    ../Classes/shell/DishGrid.cpp \
    ../Classes/shell/DishRecord.cpp \
    ../Classes/shell/HttpConnect.cpp \
    ../Classes/shell/LoadingSpinner.cpp \
    ../Classes/shell/MerchantColumn.cpp \
    ../Classes/shell/MerchantRecord.cpp \
    ../Classes/shell/MyNativeHelper.cpp \
    ../Classes/shell/PagedList.cpp \
    ../Classes/shell/PicCache.cpp \
    ../Classes/shell/PictureLoader.cpp \
    ../Classes/shell/PublicClassBars.cpp \
    ../Classes/shell/PublicClassCards.cpp \
    ../Classes/shell/PublicClassDialogs.cpp \
    ../Classes/shell/PublicClassText.cpp \
    ../Classes/shell/PublicClassWidgets.cpp \
    ../Classes/shell/Shop.cpp \
    ../Classes/shell/SortBarRule.cpp \
    ../Classes/shell/TopBar.cpp \
    ../Classes/shell/uploadFile.cpp \
    ../Classes/shell/User.cpp \
    ../Classes/shell/Veg.cpp \
    ../Classes/shell/XYToast.cpp \
    ../Classes/start/AddPic.cpp \
    ../Classes/start/FennoryApp.cpp \
    ../Classes/start/welcom.cpp

LOCAL_C_INCLUDES := \
    $(LOCAL_PATH)/.. \
    $(LOCAL_PATH)/../Classes

LOCAL_CPP_FEATURES := rtti exceptions
LOCAL_CPPFLAGS := -std=c++17 -Wall -Wextra
LOCAL_CPPFLAGS += -DENGINE_DEFAULT_RES_DIR=\"assets\"

LOCAL_STATIC_LIBRARIES := curl ssl crypto
LOCAL_SHARED_LIBRARIES := SDL2 SDL2_image SDL2_ttf
LOCAL_LDLIBS := -llog -landroid -lz -ldl

include $(BUILD_SHARED_LIBRARY)

$(call import-module,SDL2)
$(call import-module,SDL2_image)
$(call import-module,SDL2_ttf)
$(call import-module,curl)
$(call import-module,openssl)
