package com.qen.sdk;

import cellblock.bridge.NativeInbox;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A test double of the reward plug-in, in Java as the real one is. Queries answer at once; every
 * request answers on a thread of its own after {@link #delayMillis}, through {@link NativeInbox},
 * as the plug-in's server round trip would. Its account: a balance in cents, one gift card task,
 * rewarded advertisements for the reward events, a reward offer for the reward-point events.
 *
 * Tests script it: {@link #script} makes the next call of a method answer an exact text (or nothing,
 * for null), {@link #scriptThrow} makes it throw; {@link #calls} and {@link #replyThreads} show what
 * the game called and on which threads the answers went back.
 */
public final class QENHostPlugin {
    public static volatile String receiver = "KivaSDK";
    public static volatile long delayMillis = 30;
    /** While true, requests are recorded and answered by nothing (no thread is started). */
    public static volatile boolean silent = false;

    private static final Object lock = new Object();
    private static final Map<String, Deque<String[]>> scripted = new HashMap<>();
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> replyThreads = new ArrayList<>();
    private static final Map<String, Integer> offers = new HashMap<>();
    private static final Map<String, String> captchas = new HashMap<>();
    private static final List<String> history = new ArrayList<>();
    private static final AtomicInteger threadCount = new AtomicInteger();
    private static int balance = 420;
    private static int adsWatched = 0;
    private static int nextAd = 1;

    private QENHostPlugin() {}

    // --- the plug-in's operations ------------------------------------------------------------

    public static void init() {
        if (answerScripted("init", "onInitFinished")) return;
        reply("onInitFinished", "{\"code\":0}");
    }

    public static String getUserInfo() {
        String text = scriptedQuery("getUserInfo");
        if (text != null) return text;
        synchronized (lock) {
            return "{\"userId\":7,\"accountId\":\"jvm-7\",\"adVideoNum\":" + adsWatched
                + ",\"rewardAdVideoNum\":" + adsWatched + ",\"dataVer\":1,\"rewardAmount\":" + balance
                + ",\"onlineDayNum\":3,\"policeSkinNum\":0,\"randomBuffTimes\":0}";
        }
    }

    public static String getTaskList() {
        String text = scriptedQuery("getTaskList");
        if (text != null) return text;
        synchronized (lock) {
            int status = history.isEmpty() ? 0 : 1;
            return "[{\"taskId\":\"gift500\",\"taskSort\":1,\"exchangeStatus\":" + status
                + ",\"rewardAmount\":500,\"targetAmount\":500,\"onlineDayNum\":1,\"countryId\":0,"
                + "\"countryLevel\":1,\"unlockCountry\":1,\"policeSkinNum\":0,\"randomBuffTimes\":0}]";
        }
    }

    public static String getOnlineParams() {
        String text = scriptedQuery("getOnlineParams");
        return text != null ? text : "{\"adInterval\":30}";
    }

    public static void trigger(String eventName, String json) {
        if (answerScripted("trigger", "onTriggerFinished", eventName, json)) return;
        String type = "none";
        String id = "";
        int price = 0;
        if (eventName.equals("randomPP") || eventName.equals("floatPP")) {
            type = "excitation";
            price = eventName.equals("randomPP") ? 50 : 25;
        } else if (eventName.equals("randomBuff") || eventName.equals("doubleGold")
            || eventName.equals("newRole_minusTime") || eventName.endsWith("_plus")
            || eventName.equals("goldFloat")) {
            type = "normal";
        }
        if (!type.equals("none")) {
            synchronized (lock) {
                id = "AD_" + nextAd++;
                offers.put(id, price);
            }
        }
        reply("onTriggerFinished", "{\"code\":0,\"data\":{\"id\":\"" + id + "\",\"type\":\"" + type
            + "\",\"kind\":\"rewardVideo\",\"price\":" + price + ",\"eventName\":\"" + eventName + "\"}}");
    }

    public static void showAds(String adId) {
        if (answerScripted("showAds", "onShowAdsFinished", adId)) return;
        Integer price;
        synchronized (lock) {
            price = offers.remove(adId);
            if (price != null) {
                ++adsWatched;
                balance += price;
            }
        }
        if (price == null) {
            reply("onShowAdsFinished", "{\"code\":301,\"data\":{\"eventName\":\"\",\"type\":\"normal\"}}");
        } else {
            NativeInbox.log(NativeInbox.INFO, "advertisement " + adId + " watched, " + price + " cents credited");
            reply("onShowAdsFinished", "{\"code\":0,\"data\":{\"eventName\":\"\",\"type\":\""
                + (price > 0 ? "excitation" : "normal") + "\"}}");
        }
    }

    public static void exchange(String account, String taskId, String captcha) {
        if (answerScripted("exchange", "onExchange", account, taskId, captcha)) return;
        String expected;
        synchronized (lock) {
            expected = captchas.remove(account);
        }
        if (expected == null || !expected.equals(captcha)) {
            reply("onExchange", "{\"code\":404}");
            return;
        }
        redeem(taskId);
    }

    public static void exchange(String account, String taskId) {
        if (answerScripted("exchange", "onExchange", account, taskId)) return;
        redeem(taskId);
    }

    public static void exchangeList(String taskId) {
        if (answerScripted("exchangeList", "onExchangeList", taskId)) return;
        StringBuilder list = new StringBuilder();
        synchronized (lock) {
            for (String entry : history) list.append(list.length() == 0 ? "" : ",").append(entry);
        }
        reply("onExchangeList", "{\"code\":0,\"data\":[" + list + "]}");
    }

    public static void sendCaptcha(String account) {
        if (answerScripted("sendCaptcha", "onSendCaptcha", account)) return;
        synchronized (lock) {
            captchas.put(account, "246810");
        }
        reply("onSendCaptcha", "{\"code\":0}");
    }

    public static void openTermsPage() {
        record("openTermsPage");
        NativeInbox.log(NativeInbox.INFO, "terms page shown");
    }

    // --- scripting, for tests ------------------------------------------------------------------

    /** The next call of {@code method} answers exactly {@code text}; null: answers nothing. */
    public static void script(String method, String text) {
        synchronized (lock) {
            scripted.computeIfAbsent(method, k -> new ArrayDeque<>()).add(new String[] {"reply", text});
        }
    }

    /** The next call of {@code method} throws an IllegalStateException with {@code message}. */
    public static void scriptThrow(String method, String message) {
        synchronized (lock) {
            scripted.computeIfAbsent(method, k -> new ArrayDeque<>()).add(new String[] {"throw", message});
        }
    }

    /** Every call so far, one a line: the method and its arguments joined by '|'. */
    public static String calls() {
        synchronized (lock) {
            return String.join("\n", calls);
        }
    }

    /** The names of the threads the answers were posted from, one a line. */
    public static String replyThreads() {
        synchronized (lock) {
            return String.join("\n", replyThreads);
        }
    }

    public static String lastCaptcha(String account) {
        synchronized (lock) {
            return captchas.getOrDefault(account, "");
        }
    }

    public static void reset() {
        synchronized (lock) {
            scripted.clear();
            calls.clear();
            replyThreads.clear();
            offers.clear();
            captchas.clear();
            history.clear();
            balance = 420;
            adsWatched = 0;
        }
    }

    public static void setBalance(int cents) {
        synchronized (lock) {
            balance = cents;
        }
    }

    // --- inner working -------------------------------------------------------------------------

    private static void redeem(String taskId) {
        int code;
        synchronized (lock) {
            if (!taskId.equals("gift500")) {
                code = 401;
            } else if (!history.isEmpty()) {
                code = 402;
            } else if (balance < 500) {
                code = 401;
            } else {
                balance -= 500;
                history.add("{\"exchangeAmount\":500,\"exchangeStatus\":1,\"exchangeTime\":"
                    + System.currentTimeMillis() + "}");
                code = 0;
            }
        }
        reply("onExchange", "{\"code\":" + code + "}");
    }

    private static void record(String method, String... args) {
        synchronized (lock) {
            StringBuilder line = new StringBuilder(method);
            for (String arg : args) line.append('|').append(arg);
            calls.add(line.toString());
        }
        NativeInbox.log(NativeInbox.INFO, "QENHostPlugin." + method + " called");
    }

    private static String[] nextScripted(String method) {
        synchronized (lock) {
            Deque<String[]> queue = scripted.get(method);
            return queue == null ? null : queue.poll();
        }
    }

    private static String scriptedQuery(String method) {
        record(method);
        String[] next = nextScripted(method);
        if (next == null) return null;
        if (next[0].equals("throw")) throw new IllegalStateException(next[1]);
        return next[1] == null ? "" : next[1];
    }

    // Records the call; true when a scripted answer took its place.
    private static boolean answerScripted(String method, String callback, String... args) {
        record(method, args);
        String[] next = nextScripted(method);
        if (next == null) return false;
        if (next[0].equals("throw")) throw new IllegalStateException(next[1]);
        if (next[1] != null) reply(callback, next[1]);
        return true;
    }

    private static void reply(String callback, String text) {
        if (silent) return;
        final String target = receiver;
        final long delay = delayMillis;
        Thread thread = new Thread(() -> {
            try {
                Thread.sleep(delay);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            synchronized (lock) {
                replyThreads.add(Thread.currentThread().getName());
            }
            NativeInbox.log(NativeInbox.INFO, "reply " + callback + " " + text);
            NativeInbox.post(target, callback, text);
        }, "qen-reply-" + threadCount.incrementAndGet());
        thread.setDaemon(true);
        thread.start();
    }
}
