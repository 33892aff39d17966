/*
 * Supplies two JavaScript texts that let an ad's page talk to the application around it. The first
 * defines functions for reporting impressions and clicks; the second gives the page an mraid
 * object and a bridge beneath it. Messages from the page leave as requests for "js-call:"
 * addresses, made by a short-lived iframe, with the command first and its arguments after a
 * question mark. In the second script answers come back through the bridge's fire functions, which
 * update the values the page can read and call its listeners. Both functions return string
 * literals, so the caller has nothing to free.
 */
#include "source/talmor/ads/PageScripts.h"

namespace bml
{
namespace ads
{

// Each level of the Talmor name is created only if it is undefined, so running the script on a
// page that already has some of these objects keeps their other members. The two tracking
// functions and the global callNativeFunction are assigned on each run, replacing earlier ones of
// the same name. The order matters: a nested object can be tested and filled only once its parent
// exists. The pieces are joined by the compiler into one line without line breaks, so every
// statement needs its own semicolon and a "//" comment inside would swallow the rest.
const char* talmorBindingScript()
{
    // An iframe starts loading its address only once it is attached to the document, so it is
    // appended to the root element and then removed at once, leaving the page's structure as it
    // was. Using an iframe keeps the page itself from navigating away. For example, trackClick(7)
    // requests "js-call:track?type=click&id=7", and trackImpression(7) the same with
    // type=impression.
    return "if (typeof(Talmor) == 'undefined') { Talmor = {}; };"
           "if (typeof(Talmor.Platform) == 'undefined') { Talmor.Platform = {}; };"
           "if (typeof(Talmor.Platform.WebView) == 'undefined') { Talmor.Platform.WebView = {}; };"
           "if (typeof(Talmor.Quillon) == 'undefined') { Talmor.Quillon = {}; };"
           "if (typeof(Talmor.Quillon.Ads) == 'undefined') { Talmor.Quillon.Ads = {}; };"
           "function callNativeFunction(message) {var iframe = document.createElement('IFRAME');"
           "iframe.setAttribute('src', 'js-call:' + message);document.documentElement.appendChild(iframe);"
           "iframe.parentNode.removeChild(iframe);iframe = null;};"
           "Talmor.Quillon.Ads.trackImpression = function (adId) {callNativeFunction(\"track?type=impression&id=\" + "
           "adId);};"
           "Talmor.Quillon.Ads.trackClick = function (linkId) {callNativeFunction(\"track?type=click&id=\" + "
           "linkId);};";
}

// ES5 only: pages run it in whatever engine the device has.
const char* mraidPageScript()
{
    // Page calls only ask: mraid.expand checks the state and sends a command, while the state
    // itself changes when fireChangeEvent reports it. Moving from loading to default sends no
    // stateChange; fireReadyEvent is separate. Until the page sets its own size, maxSize supplies
    // it: after 320 by 480, mraid.expand() sends
    // "expand?url=&width=320&height=480&useCustomClose=false". Property sets are checked whole
    // before any value is copied, so a resize width of 40, below the minimum of 50, fires an error
    // and changes nothing. Broadcasts walk a copy of the list, letting listeners remove
    // themselves.
    return R"JS((function () {
var bridge = window.mraidbridge = {};
var mraid = window.mraid = {};

bridge.callNative = function (command) {
  var iframe = document.createElement('IFRAME');
  iframe.setAttribute('src', 'js-call:' + command);
  document.documentElement.appendChild(iframe);
  iframe.parentNode.removeChild(iframe);
  iframe = null;
};
bridge.close = function () { bridge.callNative('close'); };
bridge.expand = function (url, properties) {
  bridge.callNative('expand?url=' + encodeURIComponent(url === undefined || url === null ? '' : url) +
    '&width=' + properties.width + '&height=' + properties.height +
    '&useCustomClose=' + properties.useCustomClose);
};
bridge.open = function (url) { bridge.callNative('open?url=' + encodeURIComponent(url)); };
bridge.playVideo = function (url) { bridge.callNative('playVideo?url=' + encodeURIComponent(url)); };
bridge.useCustomClose = function (flag) { bridge.callNative('useCustomClose?useCustomClose=' + flag); };
bridge.resize = function (p) {
  bridge.callNative('resize?width=' + p.width + '&height=' + p.height + '&offsetX=' + p.offsetX +
    '&offsetY=' + p.offsetY + '&customClosePosition=' + p.customClosePosition +
    '&allowOffscreen=' + p.allowOffscreen);
};

mraid.VERSION = '2.0';
var STATES = mraid.STATES = { LOADING: 'loading', DEFAULT: 'default', RESIZED: 'resized',
  EXPANDED: 'expanded', HIDDEN: 'hidden' };
var EVENTS = mraid.EVENTS = { ERROR: 'error', READY: 'ready', VIEWABLECHANGE: 'viewableChange',
  STATECHANGE: 'stateChange', SIZECHANGE: 'sizeChange' };
mraid.CLOSE_BUTTON_POSITION = { TOPLEFT: 'top-left', TOPRIGHT: 'top-right', CENTER: 'center',
  BOTTOMLEFT: 'bottom-left', BOTTOMRIGHT: 'bottom-right', TOPCENTER: 'top-center',
  BOTTOMCENTER: 'bottom-center' };

var resizeProperties = { width: -1, height: -1, offsetX: -1, offsetY: -1,
  customClosePosition: 'top-right', allowOffscreen: true };
var resizePropertiesSet = false;
var expandProperties = { width: -1, height: -1, useCustomClose: false, isModal: true };
var expandSizeSet = false;
var currentPosition = { x: 0, y: 0, width: 0, height: 0 };
var defaultPosition = {};
var maxSize = { width: 0, height: 0 };
var screenSize = { width: -1, height: -1 };
var orientationProperties = { allowOrientationChange: false, forceOrientation: 'none' };
var supportedFeatures = {};
var listeners = {};
var state = STATES.LOADING;
var placementType = 'unknown';
var viewable = false;

function copy(from, to) { for (var key in from) { if (from.hasOwnProperty(key)) { to[key] = from[key]; } } }
// Only a table's own members count: "toString" and the like name no rule, handler or event.
function own(table, key) { return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined; }

function isEvent(event) {
  for (var key in EVENTS) { if (EVENTS[key] === event) { return true; } }
  return false;
}

// A throwing listener ends its broadcast.
function broadcast(event) {
  var held = own(listeners, event);
  if (!held) { return; }
  var args = Array.prototype.slice.call(arguments, 1);
  var current = held.slice(0);
  try {
    for (var i = 0; i < current.length; ++i) { current[i].listener.apply(null, args); }
  } catch (e) {
  }
}

// Listeners of an event are keyed by their text.
function indexOfListener(held, key) {
  for (var i = 0; i < held.length; ++i) { if (held[i].key === key) { return i; } }
  return -1;
}

function fireError(message, action) { broadcast(EVENTS.ERROR, message, action); }

function isBoolean(value) { return value === true || value === false; }
var expandRules = {
  width: function (v) { return typeof v === 'number' && !isNaN(v) && v >= 0; },
  height: function (v) { return typeof v === 'number' && !isNaN(v) && v >= 0; },
  useCustomClose: isBoolean,
  isModal: isBoolean
};
var resizeRules = {
  width: function (v) { return !isNaN(v) && v >= 50; },
  height: function (v) { return !isNaN(v) && v >= 50; },
  offsetX: function (v) { return !isNaN(v); },
  offsetY: function (v) { return !isNaN(v); },
  allowOffscreen: isBoolean,
  customClosePosition: function (v) { return typeof v === 'string'; }
};
function validate(p, rules, action) {
  for (var name in p) {
    if (!p.hasOwnProperty(name)) { continue; }
    var rule = own(rules, name);
    if (!rule) {
      fireError('Invalid property specified - ' + name + '.', action);
      return false;
    }
    if (!rule(p[name])) {
      fireError('Value of property ' + name + '<' + p[name] + '> is not valid type.', action);
      return false;
    }
  }
  return true;
}

var changeHandlers = {
  state: function (value) {
    var previous = state;
    state = value;
    if (!(previous === STATES.LOADING && value === STATES.DEFAULT)) { broadcast(EVENTS.STATECHANGE, state); }
  },
  viewable: function (value) { viewable = value; broadcast(EVENTS.VIEWABLECHANGE, viewable); },
  expandProperties: function (value) { copy(value, expandProperties); },
  placementType: function (value) { placementType = value; },
  screenSize: function (value) { copy(value, screenSize); },
  currentPosition: function (value) {
    copy(value, currentPosition);
    if (!defaultPosition.width) { copy(value, defaultPosition); }
    broadcast(EVENTS.SIZECHANGE, currentPosition.width, currentPosition.height);
  },
  maxSize: function (value) {
    copy(value, maxSize);
    if (!expandSizeSet) {
      expandProperties.width = maxSize.width;
      expandProperties.height = maxSize.height;
    }
  },
  support: function (value) { copy(value, supportedFeatures); }
};

bridge.fireReadyEvent = function () { broadcast(EVENTS.READY); };
bridge.fireChangeEvent = function (changes) {
  for (var name in changes) {
    if (changes.hasOwnProperty(name)) { own(changeHandlers, name)(changes[name]); }
  }
};
bridge.fireErrorEvent = function (message, action) { fireError(message, action); };

// A listener whose text equals one already added is not added again.
mraid.addEventListener = function (event, listener) {
  if (!event || !listener) { fireError('Both event and listener are required.', 'addEventListener'); return; }
  if (!isEvent(event)) { fireError('Unknown event: ' + event, 'addEventListener'); return; }
  var held = own(listeners, event) || (listeners[event] = []);
  var key = String(listener);
  if (indexOfListener(held, key) < 0) { held.push({ key: key, listener: listener }); }
};
mraid.removeEventListener = function (event, listener) {
  if (!event) { fireError('Must specify an event.', 'removeEventListener'); return; }
  var held = own(listeners, event);
  if (listener) {
    if (!held) { fireError('No listeners currently registered for event', 'removeEventListener'); return; }
    var at = indexOfListener(held, String(listener));
    if (at >= 0) { held.splice(at, 1); }
    if (held.length === 0) { delete listeners[event]; }
  } else {
    delete listeners[event];
  }
};
mraid.close = function () {
  if (state === STATES.HIDDEN) { fireError('Ad is already hidden', 'close'); return; }
  bridge.close();
};
mraid.expand = function (url) {
  if (state === STATES.EXPANDED) { fireError('Ad is already expanded', 'expand'); return; }
  bridge.expand(url, expandProperties);
};
mraid.resize = function () {
  if (state === STATES.EXPANDED) { fireError('Ad is in expanded state', 'resize'); return; }
  if (!resizePropertiesSet) { fireError('Resize properties are not set', 'resize'); return; }
  bridge.resize(resizeProperties);
};
mraid.open = function (url) {
  if (!url) { fireError('URL is required.', 'open'); return; }
  bridge.open(url);
};
mraid.playVideo = function (url) { bridge.playVideo(url); };
mraid.useCustomClose = function (flag) {
  expandProperties.useCustomClose = flag;
  bridge.useCustomClose(flag);
};
mraid.setExpandProperties = function (p) {
  if (!validate(p, expandRules, 'setExpandProperties')) { return; }
  if (p.hasOwnProperty('width') || p.hasOwnProperty('height')) { expandSizeSet = true; }
  if (p.hasOwnProperty('width')) { expandProperties.width = p.width; }
  if (p.hasOwnProperty('height')) { expandProperties.height = p.height; }
  if (p.hasOwnProperty('useCustomClose')) { expandProperties.useCustomClose = p.useCustomClose; }
};
mraid.setResizeProperties = function (p) {
  if (!validate(p, resizeRules, 'setResizeProperties')) { return; }
  var names = ['width', 'height', 'offsetX', 'offsetY', 'customClosePosition', 'allowOffscreen'];
  for (var i = 0; i < names.length; ++i) {
    if (p.hasOwnProperty(names[i])) { resizeProperties[names[i]] = p[names[i]]; }
  }
  resizePropertiesSet = true;
};
mraid.setOrientationProperties = function () {
  fireError('setOrientationProperties not supported', 'setOrientationProperties');
};
mraid.createCalendarEvent = function () { fireError('createCalendarEvent is not supported', 'createCalendarEvent'); };
mraid.storePicture = function () { fireError('storePicture is not supported', 'storePicture'); };
mraid.getVersion = function () { return mraid.VERSION; };
mraid.getPlacementType = function () { return placementType; };
mraid.getExpandProperties = function () { return expandProperties; };
mraid.getState = function () { return state; };
mraid.isViewable = function () { return viewable; };
mraid.getOrientationProperties = function () { return orientationProperties; };
mraid.getResizeProperties = function () { return resizeProperties; };
mraid.getMaxSize = function () { return maxSize; };
mraid.getScreenSize = function () { return screenSize; };
mraid.getCurrentPosition = function () { return currentPosition; };
mraid.getDefaultPosition = function () { return defaultPosition; };
mraid.supports = function (feature) { return own(supportedFeatures, feature); };
})();)JS";
}

} // namespace ads
} // namespace bml
