// The host lines of every catalogue entry, in index order.
#include "core/catalogue/catalogue.h"

namespace {

const char* const kFacebook[] = {
    "0.0.0.0 www.facebook.com",
    "0.0.0.0 facebook.com",
    "0.0.0.0 m.facebook.com",
    "0.0.0.0 mobile.facebook.com",
    "0.0.0.0 touch.facebook.com",
    "0.0.0.0 web.facebook.com",
    "0.0.0.0 mbasic.facebook.com",
    "0.0.0.0 0.facebook.com",
    "0.0.0.0 h.facebook.com",
    "0.0.0.0 d.facebook.com",
    "0.0.0.0 l.facebook.com",
    "0.0.0.0 lm.facebook.com",
    "0.0.0.0 iphone.facebook.com",
    "0.0.0.0 free.facebook.com",
    "0.0.0.0 beta.facebook.com",
    "0.0.0.0 business.facebook.com",
    "0.0.0.0 developers.facebook.com",
    "0.0.0.0 graph.facebook.com",
    "0.0.0.0 api.facebook.com",
    "0.0.0.0 b-api.facebook.com",
    "0.0.0.0 b-graph.facebook.com",
    "0.0.0.0 apps.facebook.com",
    "0.0.0.0 upload.facebook.com",
    "0.0.0.0 static.facebook.com",
    "0.0.0.0 staticxx.facebook.com",
    "0.0.0.0 secure.facebook.com",
    "0.0.0.0 login.facebook.com",
    "0.0.0.0 connect.facebook.com",
    "0.0.0.0 star.facebook.com",
    "0.0.0.0 star-mini.c10r.facebook.com",
    "0.0.0.0 edge-chat.facebook.com",
    "0.0.0.0 edge-mqtt.facebook.com",
    "0.0.0.0 mqtt.facebook.com",
    "0.0.0.0 pixel.facebook.com",
    "0.0.0.0 badge.facebook.com",
    "0.0.0.0 ads.facebook.com",
    "0.0.0.0 adsmanager.facebook.com",
    "0.0.0.0 an.facebook.com",
    "0.0.0.0 code.facebook.com",
    "0.0.0.0 research.facebook.com",
    "0.0.0.0 engineering.facebook.com",
    "0.0.0.0 transparency.facebook.com",
    "0.0.0.0 gaming.facebook.com",
    "0.0.0.0 watch.facebook.com",
    "0.0.0.0 portal.facebook.com",
    "0.0.0.0 work.facebook.com",
    "0.0.0.0 profile.ak.facebook.com",
    "0.0.0.0 s-static.ak.facebook.com",
    "0.0.0.0 photos-a.ak.facebook.com",
    "0.0.0.0 creative.ak.facebook.com",
    "0.0.0.0 de-de.facebook.com",
    "0.0.0.0 en-gb.facebook.com",
    "0.0.0.0 es-la.facebook.com",
    "0.0.0.0 fr-fr.facebook.com",
    "0.0.0.0 it-it.facebook.com",
    "0.0.0.0 ja-jp.facebook.com",
    "0.0.0.0 nl-nl.facebook.com",
    "0.0.0.0 pl-pl.facebook.com",
    "0.0.0.0 pt-br.facebook.com",
    "0.0.0.0 ru-ru.facebook.com",
    "0.0.0.0 tr-tr.facebook.com",
    "0.0.0.0 ar-ar.facebook.com",
    "0.0.0.0 hi-in.facebook.com",
    "0.0.0.0 zh-cn.facebook.com",
    "0.0.0.0 fb.com",
    "0.0.0.0 chat.fb.com",
    "0.0.0.0 messenger.com",
};

// platform.twitter.com and syndication.twitter.com serve the posts and buttons embedded in other
// websites, so blocking this entry also affects those embeds on pages that are not blocked
// themselves.
const char* const kTwitter[] = {
    "0.0.0.0 www.twitter.com",       "0.0.0.0 twitter.com",
    "0.0.0.0 mobile.twitter.com",    "0.0.0.0 api.twitter.com",
    "0.0.0.0 upload.twitter.com",    "0.0.0.0 stream.twitter.com",
    "0.0.0.0 platform.twitter.com",  "0.0.0.0 syndication.twitter.com",
    "0.0.0.0 search.twitter.com",    "0.0.0.0 pic.twitter.com",
    "0.0.0.0 help.twitter.com",      "0.0.0.0 support.twitter.com",
    "0.0.0.0 business.twitter.com",  "0.0.0.0 ads.twitter.com",
    "0.0.0.0 analytics.twitter.com", "0.0.0.0 developer.twitter.com",
    "0.0.0.0 about.twitter.com",     "0.0.0.0 blog.twitter.com",
    "0.0.0.0 mobile.twitter.com",
};

// youtu.be, the short-link domain, needs its line because it is not under youtube.com; without it
// a shared short link would still resolve, though the video page it leads to is on a blocked host.
const char* const kYouTube[] = {
    "0.0.0.0 www.youtube.com",    "0.0.0.0 youtube.com",          "0.0.0.0 m.youtube.com",
    "0.0.0.0 music.youtube.com",  "0.0.0.0 studio.youtube.com",   "0.0.0.0 tv.youtube.com",
    "0.0.0.0 gaming.youtube.com", "0.0.0.0 accounts.youtube.com", "0.0.0.0 youtu.be",
};

// Of the 46 lines, the first 16 name services and the other 30 are country hosts with a two-letter
// prefix, from uk to ph. A country host without a line would stay reachable, since the bare
// pinterest.com line matches only that exact name.
const char* const kPinterest[] = {
    "0.0.0.0 www.pinterest.com",        "0.0.0.0 pinterest.com",
    "0.0.0.0 m.pinterest.com",          "0.0.0.0 api.pinterest.com",
    "0.0.0.0 developers.pinterest.com", "0.0.0.0 business.pinterest.com",
    "0.0.0.0 help.pinterest.com",       "0.0.0.0 ads.pinterest.com",
    "0.0.0.0 analytics.pinterest.com",  "0.0.0.0 newsroom.pinterest.com",
    "0.0.0.0 policy.pinterest.com",     "0.0.0.0 widgets.pinterest.com",
    "0.0.0.0 assets.pinterest.com",     "0.0.0.0 ct.pinterest.com",
    "0.0.0.0 trk.pinterest.com",        "0.0.0.0 log.pinterest.com",
    "0.0.0.0 uk.pinterest.com",         "0.0.0.0 de.pinterest.com",
    "0.0.0.0 fr.pinterest.com",         "0.0.0.0 es.pinterest.com",
    "0.0.0.0 it.pinterest.com",         "0.0.0.0 nl.pinterest.com",
    "0.0.0.0 br.pinterest.com",         "0.0.0.0 ca.pinterest.com",
    "0.0.0.0 au.pinterest.com",         "0.0.0.0 in.pinterest.com",
    "0.0.0.0 jp.pinterest.com",         "0.0.0.0 kr.pinterest.com",
    "0.0.0.0 mx.pinterest.com",         "0.0.0.0 ar.pinterest.com",
    "0.0.0.0 cl.pinterest.com",         "0.0.0.0 co.pinterest.com",
    "0.0.0.0 pt.pinterest.com",         "0.0.0.0 pl.pinterest.com",
    "0.0.0.0 ru.pinterest.com",         "0.0.0.0 se.pinterest.com",
    "0.0.0.0 dk.pinterest.com",         "0.0.0.0 no.pinterest.com",
    "0.0.0.0 fi.pinterest.com",         "0.0.0.0 at.pinterest.com",
    "0.0.0.0 ch.pinterest.com",         "0.0.0.0 be.pinterest.com",
    "0.0.0.0 ie.pinterest.com",         "0.0.0.0 nz.pinterest.com",
    "0.0.0.0 za.pinterest.com",         "0.0.0.0 ph.pinterest.com",
};

const char* const kInstagram[] = {
    "0.0.0.0 www.instagram.com",   "0.0.0.0 instagram.com",      "0.0.0.0 i.instagram.com",
    "0.0.0.0 graph.instagram.com", "0.0.0.0 help.instagram.com",
};

const char* const kReddit[] = {
    "0.0.0.0 www.reddit.com", "0.0.0.0 reddit.com",       "0.0.0.0 old.reddit.com",
    "0.0.0.0 i.reddit.com",   "0.0.0.0 oauth.reddit.com", "0.0.0.0 gql.reddit.com",
};

const char* const kTikTok[] = {
    "0.0.0.0 www.tiktok.com",     "0.0.0.0 tiktok.com",
    "0.0.0.0 m.tiktok.com",       "0.0.0.0 vm.tiktok.com",
    "0.0.0.0 vt.tiktok.com",      "0.0.0.0 ads.tiktok.com",
    "0.0.0.0 support.tiktok.com", "0.0.0.0 developers.tiktok.com",
};

const char* const kTinder[] = {
    "0.0.0.0 www.tinder.com",
    "0.0.0.0 tinder.com",
    "0.0.0.0 policies.tinder.com",
    "0.0.0.0 www.help.tinder.com",
};

// Chat runs over its own hosts, such as irc-ws.chat.twitch.tv, so the pages and the chat are
// blocked by different lines.
const char* const kTwitch[] = {
    "0.0.0.0 www.twitch.tv",         "0.0.0.0 twitch.tv",
    "0.0.0.0 m.twitch.tv",           "0.0.0.0 api.twitch.tv",
    "0.0.0.0 gql.twitch.tv",         "0.0.0.0 id.twitch.tv",
    "0.0.0.0 dev.twitch.tv",         "0.0.0.0 help.twitch.tv",
    "0.0.0.0 clips.twitch.tv",       "0.0.0.0 player.twitch.tv",
    "0.0.0.0 irc-ws.chat.twitch.tv", "0.0.0.0 pubsub-edge.twitch.tv",
};

const char* const kNetflix[] = {
    "0.0.0.0 www.netflix.com",     "0.0.0.0 netflix.com",
    "0.0.0.0 help.netflix.com",    "0.0.0.0 api-global.netflix.com",
    "0.0.0.0 uiboot.netflix.com",  "0.0.0.0 ichnaea.netflix.com",
    "0.0.0.0 devices.netflix.com", "0.0.0.0 openconnect.netflix.com",
    "0.0.0.0 media.netflix.com",   "0.0.0.0 about.netflix.com",
    "0.0.0.0 ir.netflix.com",      "0.0.0.0 jobs.netflix.com",
};

const char* const kLinkedin[] = {
    "0.0.0.0 www.linkedin.com",      "0.0.0.0 linkedin.com",
    "0.0.0.0 m.linkedin.com",        "0.0.0.0 touch.www.linkedin.com",
    "0.0.0.0 api.linkedin.com",      "0.0.0.0 platform.linkedin.com",
    "0.0.0.0 business.linkedin.com", "0.0.0.0 developer.linkedin.com",
    "0.0.0.0 learning.linkedin.com", "0.0.0.0 engineering.linkedin.com",
    "0.0.0.0 news.linkedin.com",     "0.0.0.0 careers.linkedin.com",
    "0.0.0.0 ads.linkedin.com",      "0.0.0.0 px.ads.linkedin.com",
    "0.0.0.0 uk.linkedin.com",       "0.0.0.0 de.linkedin.com",
    "0.0.0.0 fr.linkedin.com",       "0.0.0.0 es.linkedin.com",
    "0.0.0.0 it.linkedin.com",       "0.0.0.0 in.linkedin.com",
    "0.0.0.0 ca.linkedin.com",       "0.0.0.0 au.linkedin.com",
    "0.0.0.0 br.linkedin.com",
};

// The numbered hosts w1 to w8 are written out one by one because a hosts line cannot hold a
// pattern; a ninth would need its own line.
const char* const kWhatsApp[] = {
    "0.0.0.0 www.whatsapp.com",     "0.0.0.0 whatsapp.com",          "0.0.0.0 web.whatsapp.com",
    "0.0.0.0 dyn.web.whatsapp.com", "0.0.0.0 w1.web.whatsapp.com",   "0.0.0.0 w2.web.whatsapp.com",
    "0.0.0.0 w3.web.whatsapp.com",  "0.0.0.0 w4.web.whatsapp.com",   "0.0.0.0 w5.web.whatsapp.com",
    "0.0.0.0 w6.web.whatsapp.com",  "0.0.0.0 w7.web.whatsapp.com",   "0.0.0.0 w8.web.whatsapp.com",
    "0.0.0.0 api.whatsapp.com",     "0.0.0.0 chat.whatsapp.com",     "0.0.0.0 v.whatsapp.com",
    "0.0.0.0 faq.whatsapp.com",     "0.0.0.0 business.whatsapp.com", "0.0.0.0 blog.whatsapp.com",
};

const char* const kMyspace[] = {
    "0.0.0.0 www.myspace.com", "0.0.0.0 myspace.com",      "0.0.0.0 m.myspace.com",
    "0.0.0.0 api.myspace.com", "0.0.0.0 help.myspace.com",
};

const char* const kTumblr[] = {
    "0.0.0.0 www.tumblr.com",         "0.0.0.0 tumblr.com",
    "0.0.0.0 api.tumblr.com",         "0.0.0.0 assets.tumblr.com",
    "0.0.0.0 static.tumblr.com",      "0.0.0.0 media.tumblr.com",
    "0.0.0.0 64.media.tumblr.com",    "0.0.0.0 px.srvcs.tumblr.com",
    "0.0.0.0 help.tumblr.com",        "0.0.0.0 staff.tumblr.com",
    "0.0.0.0 engineering.tumblr.com",
};

// The lookup compares whole texts, so "vk" finds this entry but "vk.com" gives -1.
const char* const kVK[] = {
    "0.0.0.0 www.vk.com", "0.0.0.0 vk.com",       "0.0.0.0 m.vk.com",
    "0.0.0.0 api.vk.com", "0.0.0.0 login.vk.com",
};

const char* const kFlickr[] = {
    "0.0.0.0 www.flickr.com",      "0.0.0.0 flickr.com",     "0.0.0.0 secure.flickr.com",
    "0.0.0.0 identity.flickr.com", "0.0.0.0 api.flickr.com", "0.0.0.0 up.flickr.com",
};

const char* const kMeetup[] = {
    "0.0.0.0 www.meetup.com", "0.0.0.0 meetup.com",      "0.0.0.0 secure.meetup.com",
    "0.0.0.0 api.meetup.com", "0.0.0.0 help.meetup.com", "0.0.0.0 blog.meetup.com",
};

// One entry for two services: its name is "QQ & QZone", spaces and ampersand included, and "QQ" or
// "QZone" alone finds nothing. The sign-in hosts under ptlogin2.qq.com are listed as well, so
// sign-in stops for other services that use them.
const char* const kQqQzone[] = {
    "0.0.0.0 www.qq.com",
    "0.0.0.0 qq.com",
    "0.0.0.0 qzone.qq.com",
    "0.0.0.0 user.qzone.qq.com",
    "0.0.0.0 h5.qzone.qq.com",
    "0.0.0.0 mobile.qzone.qq.com",
    "0.0.0.0 i.qq.com",
    "0.0.0.0 im.qq.com",
    "0.0.0.0 mail.qq.com",
    "0.0.0.0 qun.qq.com",
    "0.0.0.0 news.qq.com",
    "0.0.0.0 v.qq.com",
    "0.0.0.0 y.qq.com",
    "0.0.0.0 ssl.ptlogin2.qq.com",
    "0.0.0.0 xui.ptlogin2.qq.com",
    "0.0.0.0 pay.qq.com",
    "0.0.0.0 id.qq.com",
    "0.0.0.0 game.qq.com",
};

const char* const kSnapchat[] = {
    "0.0.0.0 www.snapchat.com",   "0.0.0.0 snapchat.com",     "0.0.0.0 accounts.snapchat.com",
    "0.0.0.0 web.snapchat.com",   "0.0.0.0 app.snapchat.com", "0.0.0.0 map.snapchat.com",
    "0.0.0.0 story.snapchat.com", "0.0.0.0 kit.snapchat.com", "0.0.0.0 forbusiness.snapchat.com",
    "0.0.0.0 help.snapchat.com",
};

const char* const kTagged[] = {
    "0.0.0.0 www.tagged.com",    "0.0.0.0 tagged.com",     "0.0.0.0 m.tagged.com",
    "0.0.0.0 secure.tagged.com", "0.0.0.0 api.tagged.com",
};

const char* const kCrunchyroll[] = {
    "0.0.0.0 www.crunchyroll.com",  "0.0.0.0 crunchyroll.com",
    "0.0.0.0 beta.crunchyroll.com", "0.0.0.0 beta-api.crunchyroll.com",
    "0.0.0.0 sso.crunchyroll.com",  "0.0.0.0 static.crunchyroll.com",
};

const char* const kCoinbase[] = {
    "0.0.0.0 www.coinbase.com",          "0.0.0.0 login.coinbase.com",
    "0.0.0.0 accounts.coinbase.com",     "0.0.0.0 pro.coinbase.com",
    "0.0.0.0 api.coinbase.com",          "0.0.0.0 exchange.coinbase.com",
    "0.0.0.0 api.exchange.coinbase.com", "0.0.0.0 ws-feed.exchange.coinbase.com",
    "0.0.0.0 commerce.coinbase.com",     "0.0.0.0 wallet.coinbase.com",
    "0.0.0.0 prime.coinbase.com",        "0.0.0.0 developers.coinbase.com",
    "0.0.0.0 help.coinbase.com",         "0.0.0.0 status.coinbase.com",
};

const char* const kBuzzFeed[] = {
    "0.0.0.0 www.buzzFeed.com",   "0.0.0.0 buzzFeed.com",
    "0.0.0.0 m.buzzFeed.com",     "0.0.0.0 img.buzzFeed.com",
    "0.0.0.0 video.buzzFeed.com", "0.0.0.0 community.buzzFeed.com",
    "0.0.0.0 tech.buzzFeed.com",  "0.0.0.0 advertise.buzzFeed.com",
    "0.0.0.0 mango.buzzFeed.com", "0.0.0.0 pixiedust.buzzFeed.com",
};

const char* const kHulu[] = {
    "0.0.0.0 www.hulu.com",      "0.0.0.0 hulu.com",         "0.0.0.0 auth.hulu.com",
    "0.0.0.0 secure.hulu.com",   "0.0.0.0 signup.hulu.com",  "0.0.0.0 home.hulu.com",
    "0.0.0.0 discover.hulu.com", "0.0.0.0 play.hulu.com",    "0.0.0.0 api.hulu.com",
    "0.0.0.0 static.hulu.com",   "0.0.0.0 assets.hulu.com",  "0.0.0.0 help.hulu.com",
    "0.0.0.0 ads.hulu.com",      "0.0.0.0 t2.hulu.com",      "0.0.0.0 vortex.hulu.com",
    "0.0.0.0 manifest.hulu.com", "0.0.0.0 metrics.hulu.com",
};

// player.vimeo.com is the host of videos embedded in other websites, so blocking this entry also
// stops those players there.
const char* const kVimeo[] = {
    "0.0.0.0 www.vimeo.com",  "0.0.0.0 vimeo.com",        "0.0.0.0 player.vimeo.com",
    "0.0.0.0 api.vimeo.com",  "0.0.0.0 upload.vimeo.com", "0.0.0.0 developer.vimeo.com",
    "0.0.0.0 help.vimeo.com", "0.0.0.0 status.vimeo.com",
};

// The entry covers the video site only: no amazon.com host is listed, so the shop stays reachable
// while this entry is blocked. A line for amazon.com here would block the shop too.
const char* const kAmazonPrime[] = {
    "0.0.0.0 www.primevideo.com",
    "0.0.0.0 primevideo.com",
};

// The last line, disneyplus.com, is outside hotstar.com, so no hotstar.com line could stand in for
// it. The two-letter hosts from us to id are country hosts, one line each.
const char* const kDisneyHotstar[] = {
    "0.0.0.0 www.hotstar.com",          "0.0.0.0 hotstar.com",      "0.0.0.0 api.hotstar.com",
    "0.0.0.0 secure-media.hotstar.com", "0.0.0.0 help.hotstar.com", "0.0.0.0 us.hotstar.com",
    "0.0.0.0 ca.hotstar.com",           "0.0.0.0 uk.hotstar.com",   "0.0.0.0 sg.hotstar.com",
    "0.0.0.0 my.hotstar.com",           "0.0.0.0 th.hotstar.com",   "0.0.0.0 id.hotstar.com",
    "0.0.0.0 disneyplus.com",
};

const char* const kBet365[] = {
    "0.0.0.0 www.bet365.com",    "0.0.0.0 bet365.com",        "0.0.0.0 members.bet365.com",
    "0.0.0.0 mobile.bet365.com", "0.0.0.0 sports.bet365.com", "0.0.0.0 live.bet365.com",
    "0.0.0.0 casino.bet365.com", "0.0.0.0 poker.bet365.com",  "0.0.0.0 games.bet365.com",
    "0.0.0.0 vegas.bet365.com",  "0.0.0.0 bingo.bet365.com",  "0.0.0.0 extra.bet365.com",
    "0.0.0.0 news.bet365.com",   "0.0.0.0 help.bet365.com",
};

const char* const kMiniclip[] = {
    "0.0.0.0 www.miniclip.com",       "0.0.0.0 miniclip.com",
    "0.0.0.0 webgames.miniclip.com",  "0.0.0.0 support.miniclip.com",
    "0.0.0.0 corporate.miniclip.com",
};

// With a single line, the texts of the two getters differ only in the leading newline. The array
// must keep at least one string, since GetBuiltinFirstEntryLine calls front() unchecked and
// front() of an empty span is undefined. msn.com itself is not listed, so the rest of that portal
// stays reachable.
const char* const kMsnGames[] = {
    "0.0.0.0 zone.msn.com",
};

}  // namespace

// Returns the same table on every call, so callers may keep the reference or pointers into it. An
// entry's position is its identity, since saved statuses and the Key cells of built-in rows go by
// index: moving or removing an entry would hand one site's saved status to another. A new site
// therefore goes at the end, with kBuiltinSiteCount raised by one. IsBuiltinKey accepts at most
// two digits, so an index must stay within 0 to 99.
const WebsiteCatalogueTable& WebsiteCatalogue() {
  // The rows must agree with kBuiltinSiteCount. A row too many does not compile, but a row too few
  // does: the last element would then have a null name and no lines, and FindBuiltinSite, which
  // goes on to index 29, would read through that null pointer. Two names must differ in more than
  // ASCII case, because the search stops at the first match and would never reach the second.
  static const WebsiteCatalogueTable table = {{
      {"Facebook", kFacebook},
      {"Twitter", kTwitter},
      {"YouTube", kYouTube},
      {"Pinterest", kPinterest},
      {"Instagram", kInstagram},
      {"Reddit", kReddit},
      {"TikTok", kTikTok},
      {"Tinder", kTinder},
      {"Twitch", kTwitch},
      {"Netflix", kNetflix},
      {"Linkedin", kLinkedin},
      {"WhatsApp", kWhatsApp},
      {"Myspace", kMyspace},
      {"Tumblr", kTumblr},
      {"VK", kVK},
      {"Flickr", kFlickr},
      {"Meetup", kMeetup},
      {"QQ & QZone", kQqQzone},
      {"Snapchat", kSnapchat},
      {"Tagged", kTagged},
      {"Crunchyroll", kCrunchyroll},
      {"Coinbase", kCoinbase},
      {"BuzzFeed", kBuzzFeed},
      {"Hulu", kHulu},
      {"Vimeo", kVimeo},
      {"Amazon Prime", kAmazonPrime},
      {"Disney+ Hotstar", kDisneyHotstar},
      {"Bet365", kBet365},
      {"Miniclip", kMiniclip},
      {"MSN Games", kMsnGames},
  }};
  return table;
}
